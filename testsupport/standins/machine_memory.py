"""Memory shared by every test run on this machine: one pool for the solves of ccx, one for the
test programs.

Each ctest knows only its own run, so two runs side by side each believe they own the machine,
and on a small machine their processes together do not fit: the kernel then kills one and a
sound test fails. The ABAQUS stand-in therefore takes the memory a solve will need from the
machine's pool of the solves before it starts ccx, and the test launcher (test_launcher.py) takes
a test program's from the pool of the tests; each gives them back when its process ends. The two
pools are apart so that a test waiting on its solve never holds what the solve needs. A pool is
a folder of lock files (one per share of memory) that every run of the same user finds at the
same place; a lock is an flock, so a run that dies gives its shares back with its last open
file."""
import errno
import fcntl
import os
import stat
import tempfile
import time

SHARE_MB = 256     # the memory one lock file stands for
RESERVE_GB = 4     # left to the system, the compilers and what no pool covers
CCX = "ccx"        # the pool of the solves
TESTS = "test"     # the pool of the test programs
POOL_PART = {CCX: 0.35, TESTS: 0.65}  # of the rest
POOL_VARIABLE = {CCX: "KEL_CCX_MEMORY_POOL", TESTS: "KEL_TEST_MEMORY_POOL"}
POOL_NAME = {CCX: "the machine's memory pool of solves", TESTS: "the machine's test memory pool"}
POOL_USERS = {CCX: ("solve", "solves"), TESTS: ("test", "tests")}  # who takes a pool's shares
MB_PER_NODE = 0.03  # measured: a 45,000-node quadratic deck took 1.2 GB in ccx's direct solver
BASE_MB = 200
POLL_SECONDS = 0.25
QUEUE, SHARES, ROOM = "queue", "shares", "room"  # why a start waits (Shares.wait_cause)
ROOM_MB = 1024               # free beyond a need before a process that takes shares starts
OUTSIDE_WAIT_SECONDS = 300   # the longest a start waits for memory no pool accounts for
OVERFLOW_SECONDS = 20        # after so long a wait, a test may start on the machine's room alone
SETTLE_LEAST_SECONDS = 2     # the next start waits at least so long after one on room alone,
SETTLE_SECONDS = 10          # and at most so long, when the memory of that one does not show


def _meminfo_mb(field):
    """A field of /proc/meminfo in MB; None when it cannot be read."""
    try:
        with open("/proc/meminfo", "r", encoding="ascii") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) // 1024
    except (OSError, ValueError, IndexError):
        pass
    return None


def machine_mb():
    """The machine's memory in MB (MemTotal), 16 GB when it cannot be read."""
    total = _meminfo_mb("MemTotal")
    return 16 * 1024 if total is None else total


def available_mb():
    """The memory the machine can still give (MemAvailable) in MB; None when it cannot be read."""
    return _meminfo_mb("MemAvailable")


def pool_shares(total_mb=None, kind=CCX):
    """How many shares the machine's pool of `kind` holds: at least four."""
    total_mb = machine_mb() if total_mb is None else total_mb
    return max(4, int((total_mb - RESERVE_GB * 1024) * POOL_PART[kind]) // SHARE_MB)


def shares_for_mb(mb, total=None, kind=CCX):
    """The shares `mb` MB take from the pool of `kind`, never more than the whole pool."""
    total = pool_shares(kind=kind) if total is None else total
    return max(1, min(total, -(-int(mb) // SHARE_MB)))


def shares_for_nodes(nodes, total=None):
    """The shares a solve of `nodes` nodes takes, never more than the whole pool."""
    return shares_for_mb(BASE_MB + nodes * MB_PER_NODE, total, CCX)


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


def pool_folder(kind=CCX):
    """The folder of the machine's pool of `kind` for this user, made private to the user; an
    entry of that name that is not the user's own folder is refused (another user's link in
    /tmp)."""
    folder = os.environ.get(POOL_VARIABLE[kind]) or os.path.join(
        tempfile.gettempdir(), "kelvane-%s-memory-%d" % (kind, os.getuid()))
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
    once, under the pool's own lock, so two waiting solves never each hold part of what they need.

    With `room`, acquire() also waits until the machine has the shares' memory free and ROOM_MB
    beside it (for at most OUTSIDE_WAIT_SECONDS): the pools cannot see what no test holds (a build
    beside the tests, another user's work), so a start never takes the last of the memory."""

    def __init__(self, count, total=None, folder=None, kind=CCX, room=False, overflow_after=None):
        self.total = pool_shares(kind=kind) if total is None else total
        self.count = max(1, min(count, self.total))
        self.kind = kind
        self.folder = pool_folder(kind) if folder is None else folder
        self.room = room
        self.overflow_after = overflow_after
        self.overflow = False  # started on the machine's room alone, holding no share
        self.queue = None      # the queue lock an overflow start keeps until let_queue_go()
        self.held = []
        self.wait_cause = None  # why the first try of acquire() failed: QUEUE, SHARES or ROOM
        self.free_seen = None   # the machine's free MB when the cause is ROOM

    def has_room(self, free=None):
        """Whether the machine has the shares' memory free and ROOM_MB beside it (`free` MB, or
        what the machine says it has free now)."""
        free = available_mb() if free is None else free
        return free is not None and free >= self.count * SHARE_MB + ROOM_MB

    def let_queue_go(self):
        """Lets the next waiting process be served (after an overflow start has settled)."""
        if self.queue is not None:
            os.close(self.queue)
            self.queue = None

    def roomy(self, since):
        """Whether the machine has room for the shares' memory, or the wait for it is over."""
        if not self.room or time.monotonic() - since >= OUTSIDE_WAIT_SECONDS:
            return True
        free = available_mb()
        self.free_seen = free
        return free is None or self.has_room(free)

    def held_elsewhere(self):
        """How many of the pool's shares other processes hold now; for a process that holds none
        of them itself (one that waits). Each share is tried and let go at once, under the pool's
        own lock, so no other process sees it taken."""
        guard = _open_lock(self.folder, "pool.lock")
        try:
            fcntl.flock(guard, fcntl.LOCK_EX)
            held = 0
            for i in range(self.total):
                fd = _open_lock(self.folder, "share-%03d" % i)
                try:
                    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                except BlockingIOError:
                    held += 1
                finally:
                    os.close(fd)
            return held
        finally:
            os.close(guard)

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

    def acquire(self, deadline_seconds, on_wait=None):
        """Waits until the shares are free (and the machine roomy, with `room`); False when the
        deadline passed first. `on_wait` is called once if the first try fails, with wait_cause
        saying why: QUEUE (another process is ahead in the queue), SHARES (too few shares are free)
        or ROOM (the machine lacks the memory, free_seen MB free).

        Waiting processes take turns: the one that holds the pool's queue lock is the next to
        be served, and the others wait for that lock. Without it a large need waited for ever,
        as the small needs that came after it took every share the moment it came free."""
        begin = time.monotonic()
        end = begin + deadline_seconds
        said = on_wait is None
        self.wait_cause = None

        def waited(cause):
            nonlocal said
            if not said:
                self.wait_cause = cause
                on_wait()
                said = True
            if time.monotonic() >= end:
                return False
            # fixed wait: the pause between tries of a wait for the condition, bounded by its deadline
            time.sleep(POLL_SECONDS)
            return True

        def overflows():
            # The shares stand for peaks, which the tests holding them seldom reach at once: a
            # test that has waited long starts when the machine itself has room for it.
            return (self.overflow_after is not None and time.monotonic() - begin >= self.overflow_after
                    and self.has_room())

        queue = _open_lock(self.folder, "queue.lock")
        try:
            while True:
                try:
                    fcntl.flock(queue, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    break
                except BlockingIOError:
                    if not waited(QUEUE):
                        return False
            start = time.monotonic()
            while True:
                if not self.roomy(start):
                    cause = ROOM
                elif self.try_acquire():
                    break
                else:
                    cause = SHARES
                if overflows():
                    # the queue stays held until this start's memory shows (let_queue_go)
                    self.overflow = True
                    self.queue, queue = queue, None
                    return True
                if not waited(cause):
                    return False
            return True
        finally:
            if queue is not None:
                os.close(queue)

    def wait_text(self):
        """What a start that waits says once, after acquire() called its on_wait: the memory it
        waits for and what keeps it waiting, as far as this process can know it. Who holds the
        shares and how many wait behind the queue's holder is not known here, only how many
        shares are held."""
        mb = self.count * SHARE_MB
        pool = POOL_NAME[self.kind]
        if self.wait_cause == ROOM:
            free = "an unknown amount" if self.free_seen is None else "%d MB" % self.free_seen
            return ("waiting for %d MB of the machine's memory: %s of it free, and a start needs %d MB free "
                    "beside its own (waits at most %d s for it)" % (mb, free, ROOM_MB, OUTSIDE_WAIT_SECONDS))
        held = self.held_elsewhere()
        one, many = POOL_USERS[self.kind]
        text = "waiting for %d MB of %s, " % (mb, pool)
        if self.wait_cause == QUEUE:
            text += "another %s waiting ahead of this one, " % one
        return text + "%d of its %d shares of %d MB held by other %s, %d needed" % (
            held, self.total, SHARE_MB, many, self.count)

    def release(self):
        self.let_queue_go()
        for fd in self.held:
            os.close(fd)
        self.held = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()
        return False
