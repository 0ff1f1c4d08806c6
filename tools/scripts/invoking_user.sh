# shellcheck shell=bash
# Sourced by ./play and ./test. Run through sudo, they build and play as the person who typed sudo, so the
# checkout and that person's own folders never gain files that only root may change. Run by root itself, or
# by anyone else, they act as whoever runs them.
#
# Sets invoking_user and invoking_home, and as_invoking_user COMMAND [ARGS...] runs a command as that user.
# The array run_as_invoking_user is the same as a prefix, for a command started with & whose process id must
# be the command's own (or sudo's, which passes signals on). sudo resets the environment, so a command that
# needs a variable passes it through env: as_invoking_user env NAME=VALUE COMMAND.

if [[ $EUID -eq 0 && -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
  invoking_user=$SUDO_USER
  invoking_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  run_as_invoking_user=(sudo -u "$invoking_user" -H --)
else
  invoking_user=$(id -un)
  invoking_home=$HOME
  run_as_invoking_user=()
fi

as_invoking_user() {
  "${run_as_invoking_user[@]}" "$@"
}
