// Where a program lets Windows look for the DLLs it loads while it runs. The host's folder
// is often writable by every user, so a DLL planted beside our .exe must not be loaded in
// place of a system one. Each program calls one of these as the first step of its entry
// point.
#pragma once

namespace lux {

// luxsend and luxport: DLLs load from System32 only (SetDefaultDllDirectories). On a
// Windows 7 without update KB2533623, which lacks that function, the current folder is at
// least taken out of the search (SetDllDirectoryW(L"")).
void RestrictDllSearchToSystem();

// luxsetup: the current folder is taken out of the search, and nothing more, because the
// database providers it loads through ADO may find their own DLLs on PATH (the Oracle
// client does).
void RemoveCurrentFolderFromDllSearch();

}  // namespace lux
