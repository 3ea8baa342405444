import { describe, expect, it } from "vitest";
import { setShellInterface } from "../../../bridge";
import { installFakeShell } from "../../../test/fakeShell";
import { DRAG_DROP_EVENT, followNativeDrops, takeNativeDrop } from "./nativeDrop";
import { droppedItems, itemName, kickoffArtifactIds, sizeError, uploadNote, type StageItem } from "./files";

describe("staged files", () => {
  const png = { name: "shot.png", type: "image/png", size: 10 };
  it.each<[string, string, (typeof png)[], StageItem[], string[]?]>([
    [
      "the paths the shell handed over win",
      "",
      [png],
      [{ path: "/home/ada/a b.md", type: "", size: 0 }],
      ["/home/ada/a b.md"],
    ],
    [
      "file URLs go by path, decoded",
      "file:///home/ada/My%20notes.md\r\nfile:///tmp/a%23b.txt",
      [png],
      [
        { path: "/home/ada/My notes.md", type: "", size: 0 },
        { path: "/tmp/a#b.txt", type: "", size: 0 },
      ],
    ],
    [
      "a path keeps the size of the dropped file of its name",
      "file:///home/ada/shot.png\nfile:///tmp/x.txt",
      [png],
      [
        { path: "/home/ada/shot.png", type: "image/png", size: 10 },
        { path: "/tmp/x.txt", type: "", size: 0 },
      ],
    ],
    [
      "comments and web links are not files",
      "# a comment\nhttps://example.com/x.png",
      [png],
      [{ ...png, blob: undefined }],
    ],
    ["no URLs: the bytes", "", [png], [{ ...png, blob: undefined }]],
    ["nothing at all", "", [], []],
  ])("a drop: %s", (_, uris, files, want, native) => expect(droppedItems(uris, files, native)).toEqual(want));

  it("takes the shell's paths once, and only for the drop at hand", async () => {
    const shell = installFakeShell();
    followNativeDrops();
    await Promise.resolve();
    shell.fire(DRAG_DROP_EVENT, { paths: ["/a", 7, "/b"] });
    const files = ["text/uri-list", "text/html"];
    expect(takeNativeDrop(files)).toEqual(["/a", "/b"]);
    expect(takeNativeDrop(files)).toEqual([]);
    shell.fire(DRAG_DROP_EVENT, { paths: ["/c"] });
    expect(takeNativeDrop(files, Date.now() + 11_000)).toEqual([]);
    shell.fire(DRAG_DROP_EVENT, { paths: ["/d"] });
    expect(takeNativeDrop(["application/x-zel-room"])).toEqual([]); // a room row dragged in the page
    setShellInterface(null);
  });

  it.each<[StageItem, string]>([
    [{ path: "/home/ada/report.pdf", type: "", size: 0 }, "report.pdf"],
    [{ name: "", type: "image/png", size: 5 }, "pasted-image.png"],
    [{ type: "", size: 5 }, "pasted-file"],
    [{ name: "notes.txt", type: "text/plain", size: 5 }, "notes.txt"],
  ])("names %j %s", (item, want) => expect(itemName(item)).toBe(want));

  it.each<[number, string | null]>([
    [32 * 1024 * 1024, null],
    [32 * 1024 * 1024 + 1, "pasted-image.png is larger than 32 MB"],
  ])("a %d-byte paste: %s", (bytes, want) => expect(sizeError("pasted-image.png", bytes)).toBe(want));

  it.each([
    [{ name: "pasted-image.png", bytes: 5 * 1024 * 1024, index: 0, count: 1 }, "Uploading pasted-image.png (5.0 MB)…"],
    [{ name: "a.txt", bytes: 2048, index: 1, count: 3 }, "Uploading a.txt (2 KB) · 2 of 3…"],
    [{ name: "b.md", bytes: 0, index: 0, count: 2 }, "Uploading b.md · 1 of 2…"],
  ])("an upload in progress reads %j", (u, want) => expect(uploadNote(u)).toBe(want));

  it("hands a kickoff each stored file once", () => {
    expect(kickoffArtifactIds([{ id: "a1" }, { id: "a2" }, { id: "a1" }, { id: "" }])).toEqual(["a1", "a2"]);
    expect(kickoffArtifactIds([])).toEqual([]);
  });
});
