# Shared by scripts/play, scripts/test and scripts/fuzz: install what is missing, then configure and
# build.

# Debian packages the build needs.
CORVANE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl
  libboost-dev libre2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core
)

# What the asan preset needs besides (it builds the fuzz targets too): clang with libFuzzer and the
# sanitizers' run-time.
CORVANE_ASAN_PACKAGES=(clang libclang-rt-14-dev)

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

# $1: preset name (default, release, asan, fuzz); any further arguments: the targets to build (all
# when none are given)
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

# Sets CORVANE_CPU_SECONDS to the processor seconds (user and system) of this shell's finished
# children (not in a subshell, whose children are its own).
corvane_children_cpu_seconds() {
  local report
  report=$(mktemp)
  times >"$report"
  # Its last line: the children's user and system times, as 1m2.345s 0m6.789s.
  CORVANE_CPU_SECONDS=$(tail -1 "$report" | tr 'ms' '  ' |
                        awk '{ printf "%.0f", $1 * 60 + $2 + $3 * 60 + $4 }')
  rm -f "$report"
}

# $1: a step's name; the rest: its command. Says how long the step took on the wall clock and in
# processor seconds; corvane_step_summary lists every step with its share of the wall time.
CORVANE_STEP_NAMES=()
CORVANE_STEP_SECONDS=()
corvane_step() {
  local name="$1" wall_start=$SECONDS cpu_start
  shift
  corvane_children_cpu_seconds
  cpu_start=$CORVANE_CPU_SECONDS
  echo "== $name"
  "$@"
  local wall=$((SECONDS - wall_start))
  corvane_children_cpu_seconds
  echo "== $name: ${wall} s, $((CORVANE_CPU_SECONDS - cpu_start)) processor seconds"
  CORVANE_STEP_NAMES+=("$name")
  CORVANE_STEP_SECONDS+=("$wall")
}

corvane_step_summary() {
  local total=0 i
  for i in "${!CORVANE_STEP_SECONDS[@]}"; do total=$((total + CORVANE_STEP_SECONDS[i])); done
  echo "== all steps: ${total} s"
  for i in "${!CORVANE_STEP_NAMES[@]}"; do
    echo "   ${CORVANE_STEP_NAMES[i]}: ${CORVANE_STEP_SECONDS[i]} s" \
         "($(( total > 0 ? 100 * CORVANE_STEP_SECONDS[i] / total : 0 )) %)"
  done
}
