#include "argument_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lux {
namespace {

struct ArgumentCase {
    const wchar_t* commandLine;
    const wchar_t* argumentText;
};

TEST(ArgumentTextOf, LeavesOutTheProgramNameAndTheBlanksAfterIt) {
    const ArgumentCase cases[] = {
        {L"luxsend.exe 3 R", L"3 R"},
        {L"luxsend.exe 3 R ", L"3 R "},  // the blank at the end stays: still receive mode
        {L"luxsend.exe", L""},
        {L"luxsend.exe   \t 3", L"3"},
        {L"C:\\Host\\LuxOrbita\\luxsend.exe\t3", L"3"},
        {L"\"C:\\Program Files\\Host\\LuxOrbita\\luxsend.exe\" 3 R", L"3 R"},
        {L"\"C:\\my host\\luxsend.exe\"3", L"3"},
        {L"\"C:\\my host\\luxsend.exe\"", L""},
        {L"\"C:\\my host\\luxsend.exe 3", L""},       // no closing quote: all of it is the name
        {L"\"C:\\a\\\"b c\\luxsend.exe\" 3", L"b c\\luxsend.exe\" 3"},  // no escapes in the name
        {L"\"\" 7", L"7"},
        {L"", L""},
        {L"luxsend.exe \"3\" R", L"\"3\" R"},         // the arguments are not unquoted
        {L"luxsend.exe 3  R", L"3  R"},
    };
    for (const ArgumentCase& c : cases) {
        EXPECT_EQ(std::wstring(ArgumentTextOf(c.commandLine)), c.argumentText)
            << "command line: " << testing::PrintToString(std::wstring(c.commandLine));
    }
}

}  // namespace
}  // namespace lux
