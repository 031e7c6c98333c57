#pragma once

// While the program cannot respond (the wait for a child, long work), what the user types or
// clicks is dropped, never handed out later against whatever the window shows by then. A
// question asked meanwhile (a modal box) takes input as usual. Painting, timers and the window
// manager's requests go on. Instances nest.
namespace qel {

class DroppedInput {
public:
    DroppedInput();
    ~DroppedInput();
    DroppedInput(const DroppedInput&) = delete;
    DroppedInput& operator=(const DroppedInput&) = delete;

    // Marks a question to the user as open for as long as it lives: input reaches it.
    class Question {
    public:
        Question();
        ~Question();
        Question(const Question&) = delete;
        Question& operator=(const Question&) = delete;
    };

    // True while input is being dropped.
    static bool isDropping();

    // True while a question to the user is open.
    static bool isQuestionOpen();
};

} // namespace qel
