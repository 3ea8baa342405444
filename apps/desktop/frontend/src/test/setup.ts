import { configure } from "@testing-library/react";

// Screens load parts of themselves lazily; on a loaded machine the first
// render can take longer than the library's one-second default.
configure({ asyncUtilTimeout: 5_000 });
