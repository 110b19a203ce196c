// A one-way byte channel from the page to a worker, over a SharedArrayBuffer:
// the page writes lines without ever waiting, the worker reads one byte at a
// time and sleeps in Atomics.wait while there is nothing to read. This is
// what lets the engine's blocking getchar() run unchanged in the worker.
//
// Layout: two Int32 counters (bytes written, bytes read, both counting up
// and wrapping at 2^32), then a ring of CAPACITY bytes.

const WRITTEN = 0
const READ = 1
const HEADER_BYTES = 8
const CAPACITY = 1 << 16

export function createChannelBuffer() {
  return new SharedArrayBuffer(HEADER_BYTES + CAPACITY)
}

export class ChannelWriter {
  constructor(buffer) {
    this.counters = new Int32Array(buffer, 0, 2)
    this.ring = new Uint8Array(buffer, HEADER_BYTES, CAPACITY)
    this.encoder = new TextEncoder()
  }

  // Sends text and a newline. The engine reads its input while it waits for
  // a move, so the ring never holds more than a few lines; a full ring means
  // the reader has stopped, and is an error.
  writeLine(text) {
    const bytes = this.encoder.encode(`${text}\n`)
    const written = Atomics.load(this.counters, WRITTEN)
    const read = Atomics.load(this.counters, READ)
    if (((written - read) | 0) + bytes.length > CAPACITY) {
      throw new Error('the engine has stopped reading its input')
    }
    for (let i = 0; i < bytes.length; i++) {
      this.ring[(written + i) & (CAPACITY - 1)] = bytes[i]
    }
    Atomics.store(this.counters, WRITTEN, (written + bytes.length) | 0)
    Atomics.notify(this.counters, WRITTEN)
  }
}

export class ChannelReader {
  // onWait() is called each time the reader is about to wait.
  constructor(buffer, onWait = () => {}) {
    this.counters = new Int32Array(buffer, 0, 2)
    this.ring = new Uint8Array(buffer, HEADER_BYTES, CAPACITY)
    this.onWait = onWait
  }

  // The next byte, waiting as long as it takes (only a worker may wait).
  readByte() {
    const read = Atomics.load(this.counters, READ)
    for (;;) {
      const written = Atomics.load(this.counters, WRITTEN)
      if (written !== read) break
      this.onWait()
      Atomics.wait(this.counters, WRITTEN, written)
    }
    const byte = this.ring[read & (CAPACITY - 1)]
    Atomics.store(this.counters, READ, (read + 1) | 0)
    return byte
  }
}
