// What the main window shows around settings: the update notice, the
// integration picker and the later-provider notices.

import { IntegrationNotices, IntegrationPicker } from "./integrations";
import { UpdateNotice } from "./Updates";
import "./settings.css";

export default function WindowNotices() {
  return (
    <>
      <UpdateNotice />
      <IntegrationNotices />
      <IntegrationPicker />
    </>
  );
}
