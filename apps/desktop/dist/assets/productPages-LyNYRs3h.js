const o="https://orvo.example/docs/zel#install";export{o as I};
