#include "send_preparation.h"

#include "conversion_files.h"
#include "device_program.h"
#include "employee_list.h"
#include "file_replacement.h"
#include "file_system.h"
#include "schedule_tables.h"
#include "siren_list.h"
#include "transfer_messages.h"

#include <system_error>

namespace lux {

namespace {

constexpr ExchangeConversion kConversions[] = {
    {kSchedulePair, [](const Path& dir, SharedConversionData& shared) { return ConvertScheduleTables(dir, shared.scheduleCodes); }},
    {kEmployeePair, [](const Path& dir, SharedConversionData& shared) { return ConvertEmployeeList(dir, shared.scheduleCodes); }},
    {kSirenPair, [](const Path& dir, SharedConversionData&) { return ConvertSirenList(dir); }},
};

void RemoveConvertedFiles(const Path& appDirectory, std::size_t fromPair) {
    for (std::size_t i = fromPair; i < std::size(kConversions); ++i) {
        RemoveConvertedFile(appDirectory / kConversions[i].files.convertedFileName);
    }
}

// The journal's account of one conversion.
std::string ConversionReport(const ExchangeFilePair& pair, const ConversionResult& result) {
    const std::string name(pair.hostFileName);
    switch (result.status) {
    case ConversionStatus::Converted:
        return name + " convertido: " + std::to_string(result.linesRead) + " linha(s) lida(s), " +
               std::to_string(result.linesWritten) + " gravada(s) em " + std::string(pair.convertedFileName);
    case ConversionStatus::NoInput: return name + " não existe: nada a converter";
    case ConversionStatus::ReadFailed: return name + " não pôde ser lido";
    case ConversionStatus::WriteFailed: return std::string(pair.convertedFileName) + " não pôde ser gravado";
    }
    return name;
}

// Nothing when the conversion of `pair` may be followed by the next step; otherwise every
// converted file is removed and the message is returned.
std::optional<std::string> CheckConversion(const Path& appDirectory, const ExchangeFilePair& pair,
                                           ConversionStatus status) {
    switch (status) {
        case ConversionStatus::Converted:
            return std::nullopt;
        case ConversionStatus::NoInput:
            // No host file, nothing converted: a converted file of that name can only be a
            // leftover of an interrupted earlier run and must not be put in place.
            RemoveConvertedFile(appDirectory / pair.convertedFileName);
            return std::nullopt;
        case ConversionStatus::ReadFailed:
            RemoveConvertedFiles(appDirectory, 0);
            return SendReadFailedMessage(appDirectory / pair.hostFileName);
        case ConversionStatus::WriteFailed:
            RemoveConvertedFiles(appDirectory, 0);
            return SendWriteFailedMessage(appDirectory / pair.convertedFileName);
    }
    return std::nullopt;
}

}  // namespace

std::span<const ExchangeConversion> ExchangeConversions() { return kConversions; }

std::optional<std::string> PrepareSendFiles(const StationContext& context, RunEvents& events) {
    const Path& appDirectory = context.AppDirectory;
    SharedConversionData shared;
    for (const ExchangeConversion& conversion : kConversions) {
        const ConversionResult result = conversion.convert(appDirectory, shared);
        events.Record(RunEvent::FileConverted, ConversionReport(conversion.files, result));
        if (auto message = CheckConversion(appDirectory, conversion.files, result.status)) return message;
    }
    return ReplaceExchangeFiles(appDirectory);
}

std::optional<std::string> PrepareSendRun(const StationContext& context) {
    if (WriteDeviceSettings(context)) return std::nullopt;
    return SendWriteFailedMessage(context.AppDirectory / kDeviceSettingsFileName);
}

std::optional<std::string> ReplaceExchangeFiles(const Path& appDirectory) {
    // Each converted file lies beside its host file and is renamed over it in one step, so
    // the host file's name holds either the host's content or the converted content at
    // every moment; a failed rename leaves the host file as it was.
    for (std::size_t i = 0; i < std::size(kConversions); ++i) {
        const Path convertedFile = appDirectory / kConversions[i].files.convertedFileName;
        const Path hostFile = appDirectory / kConversions[i].files.hostFileName;
        if (KindOf(convertedFile) == FileKind::Missing) continue;  // its host file was missing: that pair stays
        if (!MoveFileOver(convertedFile, hostFile)) {
            RemoveConvertedFiles(appDirectory, i);
            return SendReplaceFailedMessage(hostFile);
        }
    }
    return std::nullopt;
}

}  // namespace lux
