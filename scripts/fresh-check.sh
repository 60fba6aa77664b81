#!/usr/bin/env bash
# Runs COMMAND (scripts/test.sh when none is given) on the committed HEAD in
# a clean Debian 12 root, as a newcomer would: a minbase system with git,
# sudo and ca-certificates only, an ordinary user with sudo, a fresh clone,
# and nothing from this machine but the network. Exits with COMMAND's status.
#
# The bare root is built once with debootstrap and kept, with the .deb files
# its runs download, in QUORIN_FRESH_CACHE (/var/cache/quorin-prime/fresh by
# default); every run unpacks a fresh copy, so each install step still runs.
# The package mirror is the one this machine's apt sources name.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=QUORIN_FRESH_CACHE,QUORIN_FUZZ_SECONDS "$0" "$@"
fi

# All in one function, read whole before it runs: a checkout changing under
# a long run cannot change what the run does.
main() {
    to_run=("$@")
    [ ${#to_run[@]} -eq 0 ] && to_run=(scripts/test.sh)
    repo=$PWD
    # Run through sudo, git would refuse a checkout that another user owns.
    git() { command git -c safe.directory="$repo" "$@"; }
    head=$(git rev-parse HEAD)
    suite=bookworm
    cache=${QUORIN_FRESH_CACHE:-/var/cache/quorin-prime/fresh}
    user=newcomer
    started=$SECONDS

    say() { echo "fresh-check: $*" >&2; }

    [ -z "$(git status --porcelain --untracked-files=no)" ] ||
        say "uncommitted changes are not checked: this runs the committed HEAD"

    command -v debootstrap >/dev/null || scripts/deps.sh debootstrap >&2

    # This machine's Debian sources for the suite and its updates, as
    # "URI SUITE COMPONENT" lines; the first names the mirror.
    sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' \
        | awk -v suite="$suite" '$2 == suite || index($2, suite "-") == 1' | sort -u)
    mirror=$(awk -v suite="$suite" '$2 == suite { print $1; exit }' <<<"$sources")
    if [ -z "$mirror" ]; then
        say "this machine's apt sources name no mirror for $suite"
        exit 1
    fi

    packages=git,sudo,ca-certificates
    key=$(printf '%s\n' "$suite" "$mirror" "$packages" | sha256sum | cut -c1-16)
    bare="$cache/root-$key.tar"
    mkdir -p "$cache/archives"

    build_bare_root() {
        local target="$cache/bootstrap"
        rm -rf "$target"
        if ! debootstrap --variant=minbase --include="$packages" "$suite" "$target" "$mirror" \
            >"$cache/bootstrap.log" 2>&1; then
            return 1
        fi
        chroot "$target" apt-get clean
        tar --numeric-owner -C "$target" -cf "$bare.part" . && mv "$bare.part" "$bare"
        rm -rf "$target"
    }

    if [ ! -f "$bare" ]; then
        say "building a bare Debian $suite root from $mirror"
        if ! build_bare_root; then
            say "debootstrap failed; trying once more"
            sleep 10
            if ! build_bare_root; then
                tail -n 20 "$cache/bootstrap.log" >&2
                say "could not build the Debian root (log: $cache/bootstrap.log)"
                exit 1
            fi
        fi
    fi

    # Whatever is still mounted below the run's folder is unmounted first:
    # removing it would remove what is mounted there, the kept packages too.
    remove_work() {
        local mounts
        mounts=$(awk -v work="$work/" 'index($5, work) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
        [ -z "$mounts" ] || umount $mounts || true
        if awk -v work="$work/" 'index($5, work) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
            say "left $work in place: something is still mounted in it"
            return
        fi
        rm -rf "$work"
    }

    # Runs left behind by a killed check.
    find "$cache" -maxdepth 1 -name 'run.*' -mmin +720 -exec rm -rf {} + 2>/dev/null || true
    work=$(mktemp -d "$cache/run.XXXXXX")
    trap remove_work EXIT
    root="$work/root"
    mkdir "$root"
    tar --numeric-owner -C "$root" -xf "$bare"

    # What any freshly installed Debian has: its sources, a host name, a user.
    awk '{ print "deb " $1 " " $2 " " $3 }' <<<"$sources" >"$root/etc/apt/sources.list"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    echo quorin-fresh >"$root/etc/hostname"
    printf '127.0.0.1\tlocalhost\n127.0.1.1\tquorin-fresh\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
    chroot "$root" useradd --create-home --shell /bin/bash "$user"
    echo "$user ALL=(ALL) NOPASSWD:ALL" >"$root/etc/sudoers.d/$user"
    chmod 0440 "$root/etc/sudoers.d/$user"

    checkout="/home/$user/quorin-prime"
    git clone --quiet --no-local "$repo" "$root$checkout"
    git -C "$root$checkout" checkout --quiet --detach "$head"
    chroot "$root" chown -R "$user:$user" "$checkout"

    say "root ready in $((SECONDS - started)) s; running ${to_run[*]} on $(git rev-parse --short "$head")"
    run_started=$SECONDS
    printf -v quoted '%q ' "${to_run[@]}"
    environment=(HOME="/home/$user" USER="$user" LOGNAME="$user" SHELL=/bin/bash LANG=C.UTF-8
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM="${TERM:-dumb}")
    [ -n "${QUORIN_FUZZ_SECONDS:-}" ] && environment+=(QUORIN_FUZZ_SECONDS="$QUORIN_FUZZ_SECONDS")

    # Own mount, process and host-name namespaces: whatever is mounted for the
    # run goes away with it.
    status=0
    unshare --mount --propagation private --uts --pid --fork --mount-proc="$root/proc" bash -c '
        set -e
        root=$1 cache=$2 user=$3 checkout=$4; shift 4
        hostname quorin-fresh
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
        mount --bind "$cache/archives" "$root/var/cache/apt/archives"
        status=0
        chroot --userspec="$user:$user" "$root" /usr/bin/env -i "$@" || status=$?
        # Kept packages that the mirror no longer lists are of no further use;
        # without package lists every one would look so.
        if compgen -G "$root/var/lib/apt/lists/*_Packages*" >/dev/null; then
            chroot "$root" apt-get autoclean -qq >/dev/null 2>&1 || true
        fi
        exit "$status"
    ' fresh "$root" "$cache" "$user" "$checkout" \
        "${environment[@]}" /bin/bash -c "cd $checkout && exec $quoted" || status=$?

    say "${to_run[*]} exited with status $status after $((SECONDS - run_started)) s ($((SECONDS - started)) s in all)"
    exit "$status"
}

main "$@"
