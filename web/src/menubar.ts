// The menu bar by keyboard, as the window's: F10, or Alt pressed and let go
// alone, goes to the first menu (and back to the page from the bar). Left
// and Right go from menu to menu, keeping an open one open; Down, Enter or
// Space open a menu at its first item; Up and Down, Home and End move
// within it, skipping what is disabled; Esc closes it and stays on its
// title, a second Esc leaves the bar. Browsers keep Alt with a letter for
// their own menus, so the page does not take those.
export function keyboardMenus(bar: HTMLElement): void {
  const titles = (): HTMLElement[] =>
    Array.from(bar.children).flatMap((e) =>
      e instanceof HTMLDetailsElement ? [e.querySelector('summary') as HTMLElement] : e instanceof HTMLButtonElement ? [e] : []);
  const items = (details: HTMLDetailsElement): HTMLButtonElement[] =>
    Array.from(details.querySelectorAll<HTMLButtonElement>('[role="menu"] button')).filter((b) => !b.disabled && b.offsetParent !== null);
  const menuOf = (e: Element | null) => e?.closest('#menu > details') as HTMLDetailsElement | null;
  let returnTo: HTMLElement | null = null;
  let altAlone = false;

  const enter = () => {
    if (!bar.contains(document.activeElement)) returnTo = document.activeElement as HTMLElement | null;
    titles()[0]?.focus();
  };
  const leave = () => {
    for (const d of bar.querySelectorAll('details')) d.open = false;
    // A dialog the command opened keeps the focus it took.
    const active = document.activeElement as HTMLElement | null;
    const inBar = active !== null && bar.contains(active);
    if (inBar) active.blur();
    if ((inBar || document.activeElement === document.body) && returnTo && document.contains(returnTo)) returnTo.focus();
    returnTo = null;
  };
  const openAt = (details: HTMLDetailsElement, last = false) => {
    details.open = true;
    const list = items(details);
    (last ? list[list.length - 1] : list[0])?.focus();
  };

  // A command chosen from a menu hands the keyboard back to the page, so
  // that space starts and stops the loop again.
  bar.addEventListener('click', (e) => {
    if ((e.target as Element).closest?.('[role="menu"] button')) leave();
  });
  document.addEventListener('keydown', (e) => {
    altAlone = e.key === 'Alt' && !e.ctrlKey && !e.shiftKey && !e.metaKey;
    if (e.key === 'F10' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      if (bar.contains(document.activeElement)) leave();
      else enter();
    }
  });
  // Alt that went with a click or to another window (Alt+Tab) is no menu key.
  window.addEventListener('blur', () => { altAlone = false; });
  document.addEventListener('pointerdown', () => { altAlone = false; });
  document.addEventListener('keyup', (e) => {
    if (e.key !== 'Alt' || !altAlone) return;
    altAlone = false;
    e.preventDefault();
    if (bar.contains(document.activeElement)) leave();
    else enter();
  });
  bar.addEventListener('keydown', (e) => {
    const at = document.activeElement as HTMLElement | null;
    if (!at || !bar.contains(at)) return;
    const list = titles();
    const details = menuOf(at);
    const onTitle = list.includes(at);
    const index = onTitle ? list.indexOf(at) : details ? list.indexOf(details.querySelector('summary') as HTMLElement) : -1;
    const go = (step: number) => {
      const wasOpen = details?.open ?? false;
      if (details) details.open = false;
      const next = list[(index + step + list.length) % list.length];
      next.focus();
      const nextMenu = menuOf(next);
      if (wasOpen && nextMenu) openAt(nextMenu);
    };
    let handled = true;
    switch (e.key) {
      case 'ArrowRight': go(1); break;
      case 'ArrowLeft': go(-1); break;
      case 'ArrowDown':
      case 'ArrowUp':
        if (!details) { handled = false; break; }
        if (onTitle) { openAt(details, e.key === 'ArrowUp'); break; }
        {
          const entries = items(details);
          const i = entries.indexOf(at as HTMLButtonElement);
          entries[(i + (e.key === 'ArrowDown' ? 1 : -1) + entries.length) % entries.length]?.focus();
        }
        break;
      case 'Home':
      case 'End':
        if (details && !onTitle) {
          const entries = items(details);
          (e.key === 'Home' ? entries[0] : entries[entries.length - 1])?.focus();
        } else {
          (e.key === 'Home' ? list[0] : list[list.length - 1]).focus();
        }
        break;
      case 'Enter':
      case ' ':
        if (details && onTitle) openAt(details);
        else handled = false;
        break;
      case 'Escape':
        if (details?.open) {
          details.open = false;
          (details.querySelector('summary') as HTMLElement).focus();
        } else {
          leave();
        }
        break;
      default: handled = false;
    }
    if (handled) {
      e.preventDefault();
      e.stopPropagation();
    }
  });
}
