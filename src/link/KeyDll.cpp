/*
 * Loads the key-code reader library from the program's folder and reads one code from it. The two
 * exports are looked up afresh on each use, so a library lacking either counts as absent. A read
 * asks the library to prepare one six-byte code, turns a non-ready answer into an error text, and
 * reorders the library's text into the code's byte pairs.
 */
#include "link/KeyDll.h"

#include "platform/ProgramDir.h"

#include <cstdint>

QLibrary KeyDllHandle;

namespace {

using InitFn = int32_t (*)(int32_t, int32_t);
using DataFn = const char *(*)();

// The only answer from the init function that means a code is waiting; any other is shown after
// ErrorPrefix.
constexpr int32_t Ready = 1;
// One code of six bytes.
constexpr int32_t CodeCount = 1;
constexpr int32_t CodeBytes = 6;

// The two functions, or null when the library lacks either.
struct Exports {
    InitFn init = nullptr;
    DataFn data = nullptr;
};

// Either export missing gives both null, so callers test init alone.
Exports exports()
{
    if (!KeyDllHandle.isLoaded())
        return {};
    Exports found{reinterpret_cast<InitFn>(KeyDllHandle.resolve("DLL_Key_Init")),
                  reinterpret_cast<DataFn>(KeyDllHandle.resolve("DLL_Key_Data"))};
    return found.init && found.data ? found : Exports();
}

} // namespace

bool CKeyDll::Load()
{
    // A second Load keeps the library already loaded instead of loading it again.
    if (KeyDllHandle.isLoaded())
        return true;
    KeyDllHandle.setFileName(ProgramDir::path() + QStringLiteral("/DLL/") + QLatin1String(KeyDllLibraryName));
    return KeyDllHandle.load();
}

void CKeyDll::Unload()
{
    if (KeyDllHandle.isLoaded())
        KeyDllHandle.unload();
}

bool CKeyDll::IsLoaded() const
{
    return exports().init != nullptr;
}

QString CKeyDll::ReadKeyCode() const
{
    const Exports library = exports();
    if (!library.init)
        return QString::fromUtf8(ErrorPrefix) + QString::number(NotLoadedCode);
    const int32_t code = library.init(CodeCount, CodeBytes);
    if (code != Ready)
        return QString::fromUtf8(ErrorPrefix) + QString::number(code);
    // A library that hands out no text gives an empty code.
    const char *text = library.data();
    return CodeFromReaderText(text ? QString::fromLatin1(text) : QString());
}

QString CKeyDll::CodeFromReaderText(const QString &text)
{
    // "xxAABBCCDDEEFFyy" keeps "AABBCCDDEEFF", and the pairs taken from the fifth down to the
    // first give "FFEEDDCCBBAA". A text of four characters or fewer gives an empty code; pairs
    // past a short text add nothing.
    const QString pairs = text.size() > 4 ? text.mid(2, text.size() - 4) : QString();
    QString code;
    for (int pair = 5; pair >= 0; --pair)
        code += pairs.mid(2 * pair, 2);
    return code;
}
