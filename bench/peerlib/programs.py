"""The programs measured: Quorvel and the monitors a user would pick instead, each set up to show
free memory, swap and the free space of / every half second, as closely as it allows."""

import os


class Program:
    name = ""
    window = ""      # a regex for the name of its main window
    setup = ""       # how close the set-up comes to memory + swap + / every 0.5 s

    def prepare(self, home):
        """Writes the program's configuration into its throwaway HOME."""

    def command(self, home):
        raise NotImplementedError

    def extra_env(self):
        return {}


class Quorvel(Program):
    name = "Quorvel"
    window = "^Quorvel by Orvanek$"
    setup = "defaults: memory load, RAM, swap and every fixed drive, 0.5 s"

    def __init__(self, binary, sysroot=None):
        self.binary = binary
        self.sysroot = sysroot

    def command(self, home):
        return [self.binary]

    def extra_env(self):
        return {"QUORVEL_SYSROOT": self.sysroot} if self.sysroot else {}


class Conky(Program):
    name = "conky"
    window = "^conky$"
    setup = "memory, swap and / as text and bars in its own managed window, 0.5 s"

    def _config_path(self, home):
        return os.path.join(home, ".config", "conky", "conky.conf")

    def prepare(self, home):
        os.makedirs(os.path.dirname(self._config_path(home)), exist_ok=True)
        with open(self._config_path(home), "w") as f:
            f.write("""conky.config = {
    update_interval = 0.5,
    background = false,
    out_to_x = true,
    out_to_console = false,
    own_window = true,
    own_window_type = 'normal',
    own_window_title = 'conky',
    double_buffer = true,
    use_xft = true,
    font = 'DejaVu Sans:size=8',
    alignment = 'top_left',
    gap_x = 10,
    gap_y = 10,
};
conky.text = [[
RAM ${memeasyfree} free ${membar 6,60}
Swap ${swapfree} free ${swapbar 6,60}
/ ${fs_free /} free ${fs_bar 6,60 /}
]];
""")

    def command(self, home):
        return ["conky", "-c", self._config_path(home)]


class GKrellM(Program):
    name = "GKrellM"
    window = "^gkrellm$"
    setup = "memory and swap meters and a / file-system meter; 2 updates a second, / every 2 s (its shortest)"

    def prepare(self, home):
        folder = os.path.join(home, ".gkrellm2")
        os.makedirs(folder, exist_ok=True)
        lines = ["enable_hostname 0", "enable_sysname 0", "save_position 0", "update_HZ 2",
                 "cpu enable 0", "cpu enabled cpu 0", "proc enable 0 0",
                 "disk assign_method 2", "disk device Disk 0 0 0 0 1 0 0 Disk",
                 "net timer_enabled 0", "net timer_iface none", "net net_enabled_as_default 0",
                 "meminfo mem_meter 1 0 0", "meminfo swap_meter 1 0", "meminfo swap_chart 0 1",
                 'fs "root" "/" 0 0 0 0 0', "fs fs_check_timeout 2",
                 "clock_cal clock_options 0", "clock_cal cal_options 0",
                 "mail enable 0 0 0 0", "battery enable 0", "uptime enable 0"]
        lines += [f"cpu enabled cpu{i} 0" for i in range(os.cpu_count() or 1)]
        # Every interface it could chart is switched off, including the dial-up one it shows by default.
        interfaces = set(os.listdir("/sys/class/net")) if os.path.isdir("/sys/class/net") else set()
        lines += [f"net enables {name} 0 0 0" for name in sorted(interfaces | {"ppp0"})]
        with open(os.path.join(folder, "user-config"), "w") as f:
            f.write("\n".join(lines) + "\n")

    def command(self, home):
        return ["gkrellm"]


class XOsview(Program):
    name = "xosview"
    window = "^xosview"
    setup = "memory and swap meters only (it has no free-space meter), 2 samples a second"
    _resources = {"samplesPerSec": "2", "mem": "True", "memPriority": "1", "swap": "True", "swapPriority": "1"}
    _meters_off = ["load", "cpu", "gfx", "page", "net", "disk", "interrupts", "irqrate", "serial", "lmstemp",
                   "acpitemp", "coretemp", "bsdsensor", "battery", "wireless", "RAID", "NFSStats", "NFSDStats"]

    def command(self, home):
        resources = dict(self._resources, **{meter: "False" for meter in self._meters_off})
        args = ["xosview"]
        for name, value in resources.items():
            args += ["-xrm", f"xosview*{name}: {value}"]
        return args


class XFloor(Program):
    """Not a monitor: the X server's cost of one changed pixel a tick, a floor for any program's; with a
    longer period, the same change made only every few ticks."""
    window = "^xfloor$"

    def __init__(self, binary, period_ms=500):
        self.binary = binary
        self.period_ms = period_ms
        self.name = "X floor" if period_ms == 500 else f"X floor {period_ms / 1000:g} s"
        self.setup = (f"a 130 x 20 window, one PolyPoint changing one pixel every {period_ms / 1000:g} s "
                      "(bench/xfloor.c)")

    def command(self, home):
        return [self.binary, str(self.period_ms)]


def peers():
    return [Conky(), GKrellM(), XOsview()]
