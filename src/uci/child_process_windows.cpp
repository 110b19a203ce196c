// The child on Windows: CreateProcess with anonymous pipes. The child
// inherits its own three handles and no other (not this program's standard
// streams, not another engine's pipes), and it belongs to a job that ends
// it when this program ends, however that happens.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "uci/child_process.h"

namespace {

// Null until prepare_for_children has run, and still null if the job could not be made;
// start_child then starts children outside any job.
HANDLE engine_job = nullptr;

}  // namespace

// The interface's input is read as bytes: in text mode a 0x1A byte would
// end it.
void prepare_for_children() {
    _setmode(_fileno(stdin), _O_BINARY);
    engine_job = CreateJobObjectA(nullptr, nullptr);
    if (engine_job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // The job's handle is not closed in this code, so the system closes it when the program
        // ends, and that close ends every process in the job. The handle is not inheritable
        // either: a child holding a copy would keep the job open.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(engine_job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
}

std::string engine_beside_this_program(const char*) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path too long for the buffer is cut and reported as MAX_PATH, so that length counts as
    // failure, like 0, and leaves self empty.
    const std::string self(path, length > 0 && length < MAX_PATH ? length : 0);
    const std::size_t slash = self.find_last_of("\\/");
    return slash == std::string::npos ? std::string("vidro.exe") : self.substr(0, slash + 1) + "vidro.exe";
}

namespace {

HANDLE handle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t value(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

// Call it straight after the failed call, as another system call may overwrite the error code.
// System messages end in a line break, which is trimmed so that the text fits on one line.
std::string last_error(const std::string& what) {
    const DWORD code = GetLastError();
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                   nullptr);
    std::string message = what + ": " + text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Takes null and INVALID_HANDLE_VALUE too, so a caller can pass a handle whose opening failed.
void close(HANDLE& h) {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
}

}  // namespace

// Returns the folder to start the engine in, or "" to leave it in this program's current one. A
// state folder is chosen only when the current folder is the program's own or cannot be read.
std::string engine_folder(const std::string& program) {
    char here[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, here);
    std::string folder(here, length > 0 && length < MAX_PATH ? length : 0);
    const std::size_t slash = program.find_last_of("\\/");
    const std::string program_folder = slash == std::string::npos ? "" : program.substr(0, slash);
    std::string a = folder, b = program_folder;
    for (std::string* text : {&a, &b}) {
        while (!text->empty() && (text->back() == '\\' || text->back() == '/')) text->pop_back();
        // Both paths get one spelling before they are compared: "C:\Vidro\" and "c:/vidro" both
        // become "c:\vidro".
        for (char& c : *text) c = static_cast<char>(c == '/' ? '\\' : std::tolower(static_cast<unsigned char>(c)));
    }
    if (!a.empty() && a != b) return "";
    char local[MAX_PATH];
    const DWORD got = GetEnvironmentVariableA("LOCALAPPDATA", local, MAX_PATH);
    if (got == 0 || got >= MAX_PATH) return "";
    const std::string state = std::string(local) + "\\vidro";
    CreateDirectoryA(state.c_str(), nullptr);
    // A front that finds the state folder taken (its lock file open
    // elsewhere) takes the next of the numbered folders in it, so that no
    // two fronts' engines write one log at once; the file stays open until
    // the program ends.
    for (int number = 1; number <= MOST_STATE_FOLDERS; ++number) {
        const std::string tried = number == 1 ? state : state + "\\" + std::to_string(number);
        CreateDirectoryA(tried.c_str(), nullptr);
        // Share mode 0 makes this a lock: while the handle is open, a further open fails with a
        // sharing violation, even from this same program.
        const HANDLE lock = CreateFileA((tried + "\\vidro-uci.lock").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (lock != INVALID_HANDLE_VALUE) return tried;
        if (GetLastError() != ERROR_SHARING_VIOLATION) return "";
    }
    // With every numbered folder taken, the first one is shared.
    return state;
}

std::string start_child(const std::string& program, const std::string& folder, ChildProcess& child) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;
    if (!CreatePipe(&in_read, &in_write, &inherit, 0)) return last_error("CreatePipe");
    if (!CreatePipe(&out_read, &out_write, &inherit, 0)) {
        const std::string error = last_error("CreatePipe");
        close(in_read);
        close(in_write);
        return error;
    }
    // Both pipes were made inheritable at both ends; this program's ends are taken out again. A
    // child holding a copy of in_write would never see its input end.
    SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    HANDLE null_device = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                     OPEN_EXISTING, 0, nullptr);

    // The handles the child inherits, named one by one.
    std::vector<HANDLE> inherited{in_read, out_write};
    if (null_device != INVALID_HANDLE_VALUE) inherited.push_back(null_device);
    SIZE_T list_size = 0;
    // This first call is expected to fail: it only reports the size the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<char> list_storage(list_size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
    // The list keeps a pointer to the handles, not a copy, so inherited must stay unchanged until
    // CreateProcessA has returned.
    const bool listed = InitializeProcThreadAttributeList(list, 1, 0, &list_size) &&
                        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                                  inherited.size() * sizeof(HANDLE), nullptr, nullptr);

    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in_read;
    startup.StartupInfo.hStdOutput = out_write;
    startup.StartupInfo.hStdError = null_device;
    startup.lpAttributeList = listed ? list : nullptr;
    PROCESS_INFORMATION info{};
    std::string command_line = "\"" + program + "\"";
    // Suspended until it is in the job.
    const DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const BOOL started = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                        folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info);
    // Read before the clean-up calls below can change the error code.
    const std::string error = started ? "" : last_error(program);
    if (listed) DeleteProcThreadAttributeList(list);
    if (started) {
        if (engine_job != nullptr) AssignProcessToJobObject(engine_job, info.hProcess);
        ResumeThread(info.hThread);
    }
    // The child has its own copies by now. Were out_write kept open here, read_from_child would
    // wait for ever after the child had gone.
    close(in_read);
    close(out_write);
    close(null_device);
    if (!started) {
        close(in_write);
        close(out_read);
        return error;
    }
    CloseHandle(info.hThread);
    child.process = value(info.hProcess);
    child.to_child = value(in_write);
    child.from_child = value(out_read);
    return "";
}

bool write_to_child(ChildProcess& child, std::string_view text) {
    // One write may take only part of the text; the loop sends the rest.
    while (!text.empty()) {
        if (child.to_child == -1) return false;
        DWORD put = 0;
        if (!WriteFile(handle(child.to_child), text.data(), static_cast<DWORD>(text.size()), &put, nullptr))
            return false;
        text.remove_prefix(put);
    }
    return true;
}

// Waits until the child has written something, and returns bytes as they come, not whole lines; 0
// means the end.
std::size_t read_from_child(ChildProcess& child, char* buffer, std::size_t size) {
    DWORD got = 0;
    // A broken pipe (the child has gone) is the end of its output.
    if (!ReadFile(handle(child.from_child), buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
    return got;
}

// Closing the input first lets the child end by itself within wait_ms; after that it is killed,
// with status 1. Its output stays open for close_child_output, and a second call returns "not
// started".
std::string end_child(ChildProcess& child, int wait_ms) {
    if (child.to_child != -1) {
        HANDLE h = handle(child.to_child);
        close(h);
        child.to_child = -1;
    }
    if (child.process == -1) return "not started";
    HANDLE process = handle(child.process);
    if (WaitForSingleObject(process, static_cast<DWORD>(wait_ms)) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        // TerminateProcess returns before the process is gone; without this wait the status read
        // next might not be final.
        WaitForSingleObject(process, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    close(process);
    child.process = -1;
    return "ended with status " + std::to_string(code);
}

void close_child_output(ChildProcess& child) {
    if (child.from_child == -1) return;
    HANDLE h = handle(child.from_child);
    close(h);
    child.from_child = -1;
}
