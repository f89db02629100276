// A stand-in for the key-code reader library that answers as a test scripts it and records
// how it is called. Built a second time without DLL_Key_Data, as a library that loads but is
// no reader library.

#include <cstdint>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int32_t initResult = 1;
std::string dataText;
bool nullData = false;
int initCalls = 0;
int32_t lastArguments[2] = {};

} // namespace

FAKE_EXPORT int32_t DLL_Key_Init(int32_t first, int32_t second)
{
    ++initCalls;
    lastArguments[0] = first;
    lastArguments[1] = second;
    return initResult;
}

#ifndef FAKE_KEYDLL_WITHOUT_DATA
FAKE_EXPORT const char *DLL_Key_Data(void)
{
    return nullData ? nullptr : dataText.c_str();
}
#endif

// What the tests script and read back. A null text makes DLL_Key_Data hand out none.
FAKE_EXPORT void FakeKeyDll_Script(int32_t result, const char *text)
{
    initResult = result;
    nullData = text == nullptr;
    dataText = text ? text : "";
}

FAKE_EXPORT int FakeKeyDll_InitCalls(int32_t *arguments)
{
    arguments[0] = lastArguments[0];
    arguments[1] = lastArguments[1];
    return initCalls;
}
