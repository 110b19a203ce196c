// The engine's standard input in the browser: a read that waits. The
// engine reads its input with a blocking getchar(), which a worker cannot
// do without shared memory. With Asyncify, the read of standard input
// (WASI's fd_read, the one call under getchar() that waits) instead hands
// control back to the worker's event loop while no byte has come: the
// engine's stack is put aside and taken up again, exactly where it was,
// once the page's next line is there. The worker says when that is, by
// Module.waitForInput(resume), which calls resume() at once when bytes are
// waiting for Module.stdin, or later, from the worker's onmessage.
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$SYSCALLS', '$FS'],
  fd_read__sig: 'iiiii',
  fd_read: function (fd, iov, iovcnt, pnum) {
    function read() {
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        HEAP32[pnum >> 2] = SYSCALLS.doReadv(stream, iov, iovcnt);
        return 0;
      } catch (e) {
        if (!(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    if (fd !== 0) return read();
    var result = Asyncify.handleSleep(function (wakeUp) {
      Module['waitForInput'](function () {
        wakeUp(read());
      });
    });
    // Once the engine has waited, main's end comes in a later turn of the
    // event loop, where no caller sees it: its return is the program's
    // exit (Module.onExit), and an error thrown there is its abort
    // (Module.onAbort), as they would be without the wait.
    if (Asyncify.state === Asyncify.State.Unwinding && !Asyncify.asyncPromiseHandlers) {
      Asyncify.whenDone().then(function (status) {
        try {
          exit(status);
        } catch (e) {
          if (!(e instanceof ExitStatus)) throw e;
        }
      }, function (error) {
        if (error instanceof ExitStatus) return;
        try {
          abort(String(error));
        } catch (e) {
          // abort() throws to stop the program; it has told the worker.
        }
      });
    }
    return result;
  },
});
