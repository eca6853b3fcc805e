# Sourced by scripts/web-deps and scripts/web-build: where emcc keeps the system libraries it
# links (libc, libc++, ...). Debian's emscripten ships them built, in /usr/share/emscripten/cache,
# with FROZEN_CACHE set in its config: emcc then only reads that cache and never builds into one,
# so an empty private cache fails ("FROZEN_CACHE is set, but cache file is missing") and the
# packaged one serves every user as it is, read-only. Only an emcc whose cache is not frozen and
# not writable gets a cache of the user's own (its first build makes the libraries, once).
em_cache_frozen() {
  case ${EM_FROZEN_CACHE-unset} in
    unset) grep -Eqs '^[[:space:]]*FROZEN_CACHE[[:space:]]*=[[:space:]]*True' \
             "${EM_CONFIG:-/usr/share/emscripten/.emscripten}" ;;
    '' | 0 | false | False) return 1 ;;
    *) return 0 ;;
  esac
}
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ] && ! em_cache_frozen; then
  export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/tintbox/emscripten-cache"
fi
