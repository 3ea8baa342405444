"""Builds one in-window measurement script of apps/desktop/frontend/bench."""

import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FRONTEND = os.path.join(ROOT, "apps/desktop/frontend")


def build(entry, script_name):
    """Returns the script and its style sheet for bench/<entry>.tsx."""
    with tempfile.TemporaryDirectory(prefix="zel-bench-script-") as out:
        subprocess.run(["npx", "vite", "build", "-c", "bench/vite.config.ts", "--logLevel", "error"], cwd=FRONTEND,
                       env=dict(os.environ, ZEL_BENCH_OUT=out, ZEL_BENCH_ENTRY=entry), check=True)
        with open(os.path.join(out, script_name)) as f:
            script = f.read()
        css = "".join(open(os.path.join(out, n)).read() for n in os.listdir(out) if n.endswith(".css"))
    return script, css
