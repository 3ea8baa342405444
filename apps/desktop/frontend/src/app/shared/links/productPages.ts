// Pages of the product's website that the desktop links to. Fixed addresses:
// they do not follow the account's deployment.

// The installation section of the product's documentation: where the desktop
// app is downloaded and set up.
export const INSTALL_PAGE = "https://orvo.example/docs/zel#install";
