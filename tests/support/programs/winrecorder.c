/* A Windows stand-in for the emulator, built with mingw-w64 by the wine tests and run under
 * wine. It appends to the file named by QEL_WIN_RECORD (a Windows path), in UTF-8, one line
 * per item, each "name<TAB>value":
 *
 *   commandline  what GetCommandLineW gives
 *   argument     each argument after the program, as CommandLineToArgvW splits them
 *   folder       the current folder (GetCurrentDirectoryW)
 *   opened       1 when CreateFileW opens the last argument for reading, else 0
 *   size         the size of that file, when it opened
 *   end          (empty) the record is complete
 *
 * Like the emulator it ends with status 3 when it cannot open its game. */
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
/* after windows.h, which it builds on */
#include <shellapi.h>

static void put(HANDLE out, const wchar_t* name, const wchar_t* value)
{
    char buffer[32768];
    DWORD written = 0;
    int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, buffer, sizeof buffer, NULL, NULL);
    if (size > 0) {
        buffer[size - 1] = '\t';
        WriteFile(out, buffer, (DWORD)size, &written, NULL);
    }
    size = WideCharToMultiByte(CP_UTF8, 0, value, -1, buffer, sizeof buffer, NULL, NULL);
    if (size > 0) {
        buffer[size - 1] = '\n';
        WriteFile(out, buffer, (DWORD)size, &written, NULL);
    }
}

int wmain(void)
{
    wchar_t record[4096];
    if (!GetEnvironmentVariableW(L"QEL_WIN_RECORD", record, 4096))
        return 2;
    HANDLE out = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE)
        return 2;

    const wchar_t* line = GetCommandLineW();
    int count = 0;
    wchar_t** words = CommandLineToArgvW(line, &count);
    put(out, L"commandline", line);
    for (int i = 1; i < count; ++i)
        put(out, L"argument", words[i]);

    wchar_t folder[4096];
    GetCurrentDirectoryW(4096, folder);
    put(out, L"folder", folder);

    int opened = 0;
    wchar_t size[32] = L"";
    if (count > 1) {
        HANDLE game = CreateFileW(words[count - 1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (game != INVALID_HANDLE_VALUE) {
            opened = 1;
            LARGE_INTEGER bytes;
            if (!GetFileSizeEx(game, &bytes))
                bytes.QuadPart = -1;
            CloseHandle(game);
            wsprintfW(size, L"%d", (int)bytes.QuadPart);
        }
    }
    put(out, L"opened", opened ? L"1" : L"0");
    if (opened)
        put(out, L"size", size);
    put(out, L"end", L"");
    CloseHandle(out);
    return opened ? 0 : 3;
}
