// Test machinery: the input script named by QUOR_INPUT_SCRIPT. The window layer opens it at
// start-up (and removes the variable, so started programs never replay it), reads the lines
// appended to it whenever the queue is polled, and runs them in file order:
//   <ms> <message> [<wParam> [<lParam>]]   a window message, fed as if the user made it
//   <ms> answer <IDOK|IDCANCEL|IDYES|IDNO|number>   the answer of the next headless message box
//   <ms> capture <name>                    <name>.png of the window in QUOR_CAPTURE_DIR
//   wait <condition> <arguments...> <time-out ms>   later lines wait until the condition holds
//   <ms> <action> <arguments...>           an action the program registered (a test device)
//   <ms> TEXTEDITING <text>                the input method's composition (UTF-8, at most 31
//                                          bytes; an empty text ends the composition)
//   <ms> TEXTINPUT <text>                  typed or composed text (UTF-8, sent in pieces of
//                                          at most 31 bytes)
// The text of these two is everything after the blank that follows the keyword, '#' included.
// <ms> counts from the first window's creation or from the last satisfied wait; +<ms> counts
// from the previous line's run or this line's reading, whichever is later. '#' starts a comment.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/Types.h"

struct InputScriptLine {
    enum class Kind { Message, Answer, Capture, Wait, Text, Action };
    Kind kind = Kind::Message;
    int number = 0; // line number in the file
    std::string text; // the line as written
    bool relative = false; // a "+<ms>" time
    DWORD ms = 0;
    DWORD readAt = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int answer = 0;
    std::string capturePath;
    std::string condition; // or the action's name
    std::vector<std::string> arguments;
    DWORD timeoutMs = 0;
    bool editing = false; // TEXTEDITING rather than TEXTINPUT
    std::vector<std::string> textEvents; // one SDL text event each
};

// The longest text one SDL text event carries (its buffer holds 32 bytes with the terminator).
inline constexpr std::size_t kInputScriptTextEventBytes = 31;

// Splits appended bytes into lines (a line without its newline waits for the rest) and parses
// them; a malformed line is reported on standard error with its number and skipped.
class InputScriptParser {
public:
    explicit InputScriptParser(std::string origin) : origin_(std::move(origin)) {}
    void Append(std::string_view bytes, DWORD now, std::vector<InputScriptLine>& out);

private:
    bool parseLine(const std::string& text, DWORD now, InputScriptLine& line) const;

    std::string origin_;
    std::string partial_;
    int number_ = 0;
};

// Opens a script to start with the first window created, replacing any open one; false when
// the file cannot be opened.
bool Win32_OpenInputScript(const char* path);
// Opens a script and starts its clock now, for the given window.
bool Win32_LoadInputScript(const char* path, HWND window);
// Closes the script and drops its waiting lines and answers (tests).
void Win32_CloseInputScript();

// Conditions of "wait" lines, registered by the layer that knows them; an unregistered name
// is a malformed line. The test runs on the thread that reads the queue. When a wait times out,
// `describe` (if given) tells what the program saw instead; it is written after the line.
using InputScriptCondition = std::function<bool(const std::vector<std::string>& arguments)>;
using InputScriptDescribe = std::function<std::string(const std::vector<std::string>& arguments)>;
void Win32_RegisterScriptCondition(const std::string& name, int argumentCount, InputScriptCondition test,
                                   InputScriptDescribe describe = {});

// Actions of "<ms> <action> <arguments...>" lines, registered by the layer that knows them, run
// on the thread that reads the queue; an action line with another number of arguments is
// malformed. A name that is a window message stays the message.
using InputScriptAction = std::function<void(const std::vector<std::string>& arguments)>;
void Win32_RegisterScriptAction(const std::string& name, int argumentCount, InputScriptAction run);

// "capture" lines: the handler saves the picture to the path (PNG); without one the line is
// reported and skipped.
using InputScriptCapture = std::function<void(const std::string& pngPath)>;
void Win32_SetScriptCaptureHandler(InputScriptCapture handler);

// The window that message lines go to (the dialog stand-in names its topmost dialog); without
// one, the window the script started with.
void Win32_SetScriptTarget(std::function<HWND()> target);
