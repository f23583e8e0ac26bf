// Where the browser offers to install the page, a button that asks it to.
export function offerInstall(button) {
  let offer = null;
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault();
    offer = event;
    button.hidden = false;
  });
  window.addEventListener('appinstalled', () => { button.hidden = true; });
  button.addEventListener('click', (event) => {
    event.stopPropagation();
    if (!offer) return;
    const asked = offer;
    offer = null;
    button.hidden = true;
    asked.prompt();
  });
}
