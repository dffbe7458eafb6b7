"""Memory for ccx shared by every test run on this machine.

Each `make test` tells its own ctest how much memory the machine has, so two runs side by side
each believe they own it, and on a small machine their solves together do not fit: the kernel
then kills a ccx and a sound test fails. The stand-in therefore takes the memory a solve will need
from one pool of the machine before it starts ccx, and gives it back when ccx ends. The pool is a
folder of lock files (one per share of memory) that every run of the same user finds at the same
place; a lock is an flock, so a run that dies gives its shares back with its last open file."""
import errno
import fcntl
import os
import stat
import tempfile
import time

SHARE_MB = 256     # the memory one lock file stands for
RESERVE_GB = 6     # left to the test programs, the compilers and the system
POOL_PART = 2 / 3  # of the rest: the other part is the test programs' own
MB_PER_NODE = 0.03  # measured: a 45,000-node quadratic deck took 1.2 GB in ccx's direct solver
BASE_MB = 200
POLL_SECONDS = 0.25


def machine_mb():
    """The machine's memory in MB (MemTotal), 16 GB when it cannot be read."""
    try:
        with open("/proc/meminfo", "r", encoding="ascii") as f:
            for line in f:
                if line.startswith("MemTotal:"):
                    return int(line.split()[1]) // 1024
    except (OSError, ValueError, IndexError):
        pass
    return 16 * 1024


def pool_shares(total_mb=None):
    """How many shares the machine's pool holds: at least four."""
    total_mb = machine_mb() if total_mb is None else total_mb
    return max(4, int((total_mb - RESERVE_GB * 1024) * POOL_PART) // SHARE_MB)


def shares_for_nodes(nodes, total=None):
    """The shares a solve of `nodes` nodes takes, never more than the whole pool."""
    total = pool_shares() if total is None else total
    need = -(-int(BASE_MB + nodes * MB_PER_NODE) // SHARE_MB)
    return max(1, min(total, need))


def deck_nodes(lines):
    """The number of node lines of a deck (the lines under *NODE keywords)."""
    count = 0
    in_nodes = False
    for line in lines:
        s = line.lstrip()
        if s.startswith("*"):
            if s.startswith("**"):
                continue
            in_nodes = s[1:].split(",", 1)[0].strip().upper() == "NODE"
        elif in_nodes and s:
            count += 1
    return count


def pool_folder():
    """The folder of the machine's pool for this user, made private to the user; an entry of that
    name that is not the user's own folder is refused (another user's link in /tmp)."""
    folder = os.environ.get("KEL_CCX_MEMORY_POOL") or os.path.join(
        tempfile.gettempdir(), "kelvane-ccx-memory-%d" % os.getuid())
    try:
        os.mkdir(folder, 0o700)
    except FileExistsError:
        pass
    st = os.lstat(folder)
    if not stat.S_ISDIR(st.st_mode) or st.st_uid != os.getuid():
        raise OSError(errno.EPERM, "the memory pool's folder is not this user's own folder", folder)
    return folder


def _open_lock(folder, name):
    return os.open(os.path.join(folder, name), os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW, 0o600)


class Shares:
    """Holds `count` shares of the pool from acquire() until release(). All or none are taken at
    once, under the pool's own lock, so two waiting solves never each hold part of what they need."""

    def __init__(self, count, total=None, folder=None):
        self.total = pool_shares() if total is None else total
        self.count = max(1, min(count, self.total))
        self.folder = pool_folder() if folder is None else folder
        self.held = []

    def try_acquire(self):
        guard = _open_lock(self.folder, "pool.lock")
        try:
            fcntl.flock(guard, fcntl.LOCK_EX)
            for i in range(self.total):
                fd = _open_lock(self.folder, "share-%03d" % i)
                try:
                    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                except BlockingIOError:
                    os.close(fd)
                    continue
                self.held.append(fd)
                if len(self.held) == self.count:
                    return True
            self.release()
            return False
        finally:
            os.close(guard)

    def acquire(self, deadline_seconds):
        """Waits until the shares are free; False when the deadline passed first."""
        end = time.monotonic() + deadline_seconds
        while not self.try_acquire():
            if time.monotonic() >= end:
                return False
            # fixed wait: the pause between tries of a wait for the condition, bounded by its deadline
            time.sleep(POLL_SECONDS)
        return True

    def release(self):
        for fd in self.held:
            os.close(fd)
        self.held = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()
        return False
