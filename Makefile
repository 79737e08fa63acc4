# Kalender: `make run` opens the window, `make test` runs every test headless.
# Both install the Debian packages that are missing first.

# Every Debian package the project needs, listed once.
PKGS := cmake g++ make pkg-config qt6-base-dev qt6-base-private-dev libgtest-dev libbenchmark-dev libical-dev \
        fonts-liberation2 qt6-translations-l10n xvfb xauth desktop-file-utils appstream man-db \
        nlohmann-json3-dev poppler-utils \
        qt6-gtk-platformtheme gnome-themes-extra \
        at-spi2-core python3-pyatspi dbus xdotool khal python3-dbus python3-gi radicale xandikos vdirsyncer openssl trayer x11-utils \
        qtkeychain-qt6-dev gnome-keyring libsecret-tools locales openbox python3-caldav
# Only `make bench` (the peer comparison) and `make fuzz` (libFuzzer needs clang) install these.
BENCH_PKGS := libnova-dev
FUZZ_PKGS  := clang libclang-rt-14-dev
# Only `make package` installs these: dpkg-shlibdeps computes the dependencies, lintian checks the package.
PACKAGE_PKGS := dpkg-dev lintian
# Only `make package-try` installs this.
PACKAGE_TRY_PKGS := debootstrap
# Only `make screenshot` installs these.
SCREENSHOT_PKGS := faketime xdotool imagemagick
# Only `make screenshot-reminder` installs these (a real notification daemon).
REMINDER_SHOT_PKGS := dunst imagemagick

BUILD      := build
BUILD_ASAN := build-asan
BUILD_REL  := build-release
BUILD_FUZZ := build-fuzz
BUILD_DEB  := build-deb
FUZZ_SECONDS ?= 60
APP        := $(BUILD)/app/kalender
JOBS       := $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS := $(if $(CI),-DKAL_WERROR=ON,)
MAKEFLAGS  += --no-print-directory

.PHONY: all deps build test run bench fuzz test-asan package package-try screenshot screenshot-reminder clean

all: build

# Installs the Debian packages of the list $(1) that are missing (root or sudo).
define apt_install
@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	[ -z "$$missing" ] && exit 0; \
	if [ "$$(id -u)" -eq 0 ]; then sudo=; \
	elif command -v sudo >/dev/null 2>&1; then sudo=sudo; \
	else echo "Fehlende Debian-Pakete:" $$missing; \
	     echo "Bitte als root ausführen: apt-get install --no-install-recommends" $$missing; exit 1; fi; \
	echo "Installiere:" $$missing; \
	$$sudo apt-get update -qq && \
	$$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing
endef

# The German locale a German desktop has (the window's tests run under it), generated once.
define german_locale
@locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && exit 0; \
	if [ "$$(id -u)" -eq 0 ]; then sudo=; elif command -v sudo >/dev/null 2>&1; then sudo=sudo; \
	else echo "Bitte als root ausführen: locale-gen de_DE.UTF-8"; exit 1; fi; \
	echo "Erzeuge die Locale de_DE.UTF-8"; \
	$$sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && \
	{ grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $$sudo tee -a /etc/locale.gen >/dev/null; } && \
	$$sudo locale-gen >/dev/null
endef

deps:
	$(call apt_install,$(PKGS))
	$(german_locale)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "Kein Bildschirm gefunden (DISPLAY ist nicht gesetzt). Ohne Bildschirm: xvfb-run -a make run"; exit 1; fi
	$(APP)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DKAL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j$(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
	  ctest --test-dir $(BUILD_ASAN) --output-on-failure -j$(JOBS)

bench: deps
	$(call apt_install,$(BENCH_PKGS))
	cmake -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release -DKAL_BENCH=ON -DKAL_TESTS=OFF
	cmake --build $(BUILD_REL) -j$(JOBS)
	@for b in $(BUILD_REL)/bench/*_bench; do \
	  echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; done

# Each libFuzzer target for FUZZ_SECONDS, starting from the checked-in corpus;
# new inputs go to $(BUILD_FUZZ)/corpus, crashes to $(BUILD_FUZZ)/crashes.
fuzz: deps
	$(call apt_install,$(FUZZ_PKGS))
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKAL_FUZZ=ON -DKAL_GUI=OFF -DKAL_TESTS=OFF
	cmake --build $(BUILD_FUZZ) -j$(JOBS) --target fuzz_targets
	@for f in $(BUILD_FUZZ)/fuzz/fuzz_*; do \
	  t=$${f##*/fuzz_}; echo "== $$t"; \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$t $(BUILD_FUZZ)/crashes/$$t; \
	  TZ=Europe/Berlin $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(BUILD_FUZZ)/crashes/$$t/ $(BUILD_FUZZ)/corpus/$$t fuzz/corpus/$$t || exit 1; done

# Debian's compiler and linker flags with every hardening feature.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

# The Debian package, from a Release build with Debian's flags:
# build-deb/kalender_<version>_<arch>.deb; fails when lintian finds an error or a warning.
package: deps
	$(call apt_install,$(PACKAGE_PKGS))
	cmake -S . -B $(BUILD_DEB) -DCMAKE_BUILD_TYPE=Release -DKAL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build $(BUILD_DEB) -j$(JOBS) --target kalender kalender-cli packaging_docs
	rm -f $(BUILD_DEB)/kalender_*.deb
	cd $(BUILD_DEB) && cpack -G DEB
	lintian --fail-on error,warning $(BUILD_DEB)/kalender_*.deb

# The package installed on a fresh Debian 12 (a debootstrap tree in $(BUILD_DEB)/fresh-debian, root
# only): kalender-cli --version, man kalender-cli, the completion and the window's start there.
package-try: package
	$(call apt_install,$(PACKAGE_TRY_PKGS))
	packaging/tests/try-on-fresh-debian.sh $(BUILD_DEB)/kalender_*.deb $(BUILD_DEB)/fresh-debian

# The AppStream screenshot, packaging/screenshots/kalender.png, from the window on a virtual screen.
screenshot: build
	$(call apt_install,$(SCREENSHOT_PKGS))
	packaging/screenshots/make-screenshot.sh $(APP)

# A reminder as Debian's dunst shows it on a virtual screen: $(BUILD)/erinnerung.png, to look at.
screenshot-reminder: deps
	$(call apt_install,$(REMINDER_SHOT_PKGS))
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS) --target erinnerung_zeigen
	reminders/tests/notification_screenshot.sh $(BUILD)/reminders/erinnerung_zeigen $(BUILD)/erinnerung.png

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_REL) $(BUILD_FUZZ) $(BUILD_DEB)
