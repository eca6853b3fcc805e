# Sourced by the project's shell scripts: a script's --help is its header comment (the comment
# lines after the #! line), and an argument it does not take stops it before it does anything.
#
#   . "$(dirname "$0")/usage.sh"            # before any cd
#   case ${1:-} in --help | -h) script_usage; exit 0 ;; esac
#   [ $# -le 1 ] || script_refuse "takes one argument at most"
# Works in sh as in bash.

script_name=$(basename "$0")
script_file=$0

# The header comment of the script, without its leading "# ".
script_usage() {
  sed -n '2,${/^#/!q;s/^# \{0,1\}//;p;}' "$script_file"
}

# Stops with "NAME: MESSAGE (NAME --help shows the usage)" and exit status 2.
script_refuse() {
  echo "$script_name: $* ($script_name --help shows the usage)" >&2
  exit 2
}
