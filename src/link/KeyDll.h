#pragma once

#include <QLibrary>
#include <QString>

// The key-code reader library's file in the DLL folder beside the program.
inline constexpr char KeyDllLibraryName[] = "libKeyDLL.so";

// The optional key-code reader library: reads the code of a card or fob held to a reader
// attached to the PC. The key editor reads codes through it when it is loaded, and from the
// CAN line otherwise. Empty until CKeyDll::Load succeeds; freed at exit.
extern QLibrary KeyDllHandle;

// The binding to the key-code reader library (keydll/KeyDLL.h states its contract). It holds
// no data: callers make a local instance.
class CKeyDll {
public:
    // What ReadKeyCode gives when a reader's answer is an error: this text and the code.
    static constexpr char ErrorPrefix[] = "Ошибка - ";
    // The code reported when no usable library is loaded.
    static constexpr int NotLoadedCode = -1;

    // Loads DLL/libKeyDLL.so from the program's own folder (not the working directory);
    // true when loaded. A missing library shows nothing.
    bool Load();
    void Unload();
    // Loaded and offering both functions (they are looked up at every use): a library lacking
    // one counts as not loaded.
    bool IsLoaded() const;

    // One key code: the reader's six byte pairs, most significant first. A reader text of the
    // form xx P1 P2 P3 P4 P5 P6 yy gives P6 P5 P4 P3 P2 P1; a shorter text a shorter result.
    // When the reader is not ready: "Ошибка - " and its code in decimal.
    QString ReadKeyCode() const;

    // The code as the library's text gives it (its two leading and two trailing characters
    // dropped, the pairs in reverse order).
    static QString CodeFromReaderText(const QString &text);
};
