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

void RemoveConvertedFiles(const Path& appDirectory, std::size_t fromPair) {
    for (std::size_t i = fromPair; i < std::size(kExchangeFilePairs); ++i) {
        RemoveConvertedFile(appDirectory / kExchangeFilePairs[i].convertedFileName);
    }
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

std::optional<std::string> PrepareSendFiles(const StationContext& context) {
    const Path& appDirectory = context.AppDirectory;

    // Every host file is read before any is replaced; the employee conversion needs the
    // schedule code list that the schedule conversion has just built.
    ScheduleCodeList scheduleCodes;
    if (auto message = CheckConversion(appDirectory, kSchedulePair, ConvertScheduleTables(appDirectory, scheduleCodes))) {
        return message;
    }
    if (auto message = CheckConversion(appDirectory, kEmployeePair, ConvertEmployeeList(appDirectory, scheduleCodes))) {
        return message;
    }
    if (auto message = CheckConversion(appDirectory, kSirenPair, ConvertSirenList(appDirectory))) return message;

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
    for (std::size_t i = 0; i < std::size(kExchangeFilePairs); ++i) {
        const Path convertedFile = appDirectory / kExchangeFilePairs[i].convertedFileName;
        const Path hostFile = appDirectory / kExchangeFilePairs[i].hostFileName;
        if (KindOf(convertedFile) == FileKind::Missing) continue;  // its host file was missing: that pair stays
        if (!MoveFileOver(convertedFile, hostFile)) {
            RemoveConvertedFiles(appDirectory, i);
            return SendReplaceFailedMessage(hostFile);
        }
    }
    return std::nullopt;
}

}  // namespace lux
