# Sourced by the build scripts: the generator and compiler launcher.
# Ninja when it is installed (its scheduling and dependency scan are faster
# than make's); ccache when it is installed and BRENFOLD_CCACHE is not 0.
brenfold_generator=()
if command -v ninja >/dev/null; then
  brenfold_generator=(-G Ninja)
fi
brenfold_launcher=()
if [ "${BRENFOLD_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  brenfold_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# brenfold_configure DIR ARGS...: configures DIR unless it is configured
# already with the same generator (the build re-runs CMake itself when a
# CMakeLists.txt changes); a tree made by another generator is made again.
brenfold_configure() {
  local dir=$1; shift
  local want=${brenfold_generator[1]:-Unix Makefiles}
  if [ -f "$dir/CMakeCache.txt" ]; then
    local have
    have=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")
    [ "$have" = "$want" ] && return 0
    rm -rf "$dir"
  fi
  cmake -S . -B "$dir" "${brenfold_generator[@]}" "${brenfold_launcher[@]}" "$@" >/dev/null
}
