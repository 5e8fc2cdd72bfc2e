#!/bin/sh
# Runs a private user service manager for the tests, confined so that it
# cannot adopt any other process of the machine:
#   isolated-systemd.sh <cgroup folder to create> <state folder>
# The manager's folders (HOME, configuration, runtime with the bus) are
# inside the state folder. The script becomes the manager (exec), so the
# caller's process id is the manager's.
set -eu
cgroup=$1
state=$2

# A cgroup of its own: the manager takes the cgroup it starts in as its
# whole world, and everything it starts stays inside.
mkdir "$cgroup"
echo $$ > "$cgroup/cgroup.procs"

mkdir -p "$state/home" "$state/config" "$state/runtime"
chmod 700 "$state/runtime"

# Private mounts: the marker folder and the cgroup2 view exist only inside
# this namespace, never on the host.
exec unshare --mount --propagation private -- /bin/sh -eu -c '
  mount -t tmpfs tmpfs /run/systemd
  mkdir /run/systemd/system
  mount -t cgroup2 cgroup2 /sys/fs/cgroup
  exec env HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$1/runtime/bus" \
    /lib/systemd/systemd --user
' isolated-systemd "$state"
