// The DLLs luxsend and luxport import. Windows loads each imported DLL, and every DLL it
// imports in turn, before the program's first line runs, so before the host can see its
// window: the shell alone brings a dozen. These two programs import only the core system
// DLLs (advapi32 among them, for the tokens that tell how the device program sees its
// folder); the shell and COM are looked up when needed (system_function.h).
#include "device_simulator_control.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace lux::e2e {
namespace {

template <class T>
bool ReadAt(const std::vector<char>& image, std::size_t offset, T& value) {
    if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return true;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The names of the DLLs in `program`'s import directory, lower case, read from the file as
// it lies on the disk (32- or 64-bit); `readable` is false when it is not a PE image whose
// import directory could be read whole.
std::set<std::string> ImportedDlls(const std::filesystem::path& program, bool& readable) {
    readable = false;
    std::ifstream in(program, std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IMAGE_DOS_HEADER dos{};
    if (!ReadAt(image, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return {};
    const std::size_t nt = static_cast<std::size_t>(dos.e_lfanew);
    DWORD signature = 0;
    IMAGE_FILE_HEADER file{};
    WORD magic = 0;
    if (!ReadAt(image, nt, signature) || signature != IMAGE_NT_SIGNATURE || !ReadAt(image, nt + 4, file) ||
        !ReadAt(image, nt + 4 + sizeof file, magic)) {
        return {};
    }
    const std::size_t optional = nt + 4 + sizeof file;
    IMAGE_DATA_DIRECTORY imports{};
    if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        IMAGE_OPTIONAL_HEADER32 header{};
        if (!ReadAt(image, optional, header)) return {};
        imports = header.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        IMAGE_OPTIONAL_HEADER64 header{};
        if (!ReadAt(image, optional, header)) return {};
        imports = header.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    } else {
        return {};
    }
    // Addresses in the image are relative to its load address: each section says where
    // its part of them lies in the file.
    std::vector<IMAGE_SECTION_HEADER> sections(file.NumberOfSections);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!ReadAt(image, optional + file.SizeOfOptionalHeader + i * sizeof(IMAGE_SECTION_HEADER), sections[i])) return {};
    }
    const auto fileOffset = [&](DWORD address) -> std::size_t {
        for (const IMAGE_SECTION_HEADER& s : sections) {
            if (address >= s.VirtualAddress && address < s.VirtualAddress + s.SizeOfRawData) {
                return address - s.VirtualAddress + s.PointerToRawData;
            }
        }
        return image.size();
    };
    std::set<std::string> names;
    for (std::size_t at = fileOffset(imports.VirtualAddress);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor{};
        if (!ReadAt(image, at, descriptor)) return {};
        if (descriptor.Name == 0) break;
        const std::size_t name = fileOffset(descriptor.Name);
        if (name >= image.size()) return {};
        names.insert(Lower(std::string(image.data() + name, strnlen(image.data() + name, image.size() - name))));
    }
    readable = true;
    return names;
}

TEST(ProgramImports, LuxsendAndLuxportImportOnlyTheCoreSystemDlls) {
    const std::set<std::string> core = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"};
    for (const char* program : {LUXSEND_EXE, LUXPORT_EXE}) {
        SCOPED_TRACE(program);
        bool readable = false;
        const std::set<std::string> imported = ImportedDlls(BuildPath(program), readable);
        ASSERT_TRUE(readable);
        EXPECT_TRUE(imported.contains("kernel32.dll")) << "the reading of the import directory";
        for (const std::string& dll : imported) EXPECT_TRUE(core.contains(dll)) << dll;
    }
}

}  // namespace
}  // namespace lux::e2e
