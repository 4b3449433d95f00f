# Shared by scripts/play and scripts/test: install what is missing, then configure and build.

# Debian packages the build needs.
CORVANE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl
  libboost-dev libre2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core
)

# What scripts/fuzz needs besides: clang with libFuzzer and the sanitizers' run-time.
CORVANE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# $@: more packages than the build's
corvane_missing_packages() {
  local missing=()
  for package in "${CORVANE_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  echo "${missing[@]}"
}

# $@: more packages than the build's
corvane_ensure_packages() {
  local missing
  missing=$(corvane_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  else
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y $missing"
    exit 1
  fi
}

# $1: preset name (default, release, asan); any further arguments: the targets to build (all when
# none are given)
corvane_build() {
  local preset="$1"
  shift
  cmake --preset "$preset" >/dev/null
  if [ "$#" -gt 0 ]; then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}
