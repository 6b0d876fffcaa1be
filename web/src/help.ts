// The help in the page: the help file's topics as the window's viewer reads
// them (built into the facts at build time), shown in a panel beside the
// charts' newest data, with the viewer's commands: a topic by its number,
// the topics finder, help on the help, back, and links between topics.
import facts from '@facts';
import { plainCaption } from './facts';

const texts = facts.help.texts;

export class HelpPanel {
  private readonly dialog: HTMLDialogElement;
  private readonly title: HTMLElement;
  private readonly topic: HTMLElement;
  private readonly finder: HTMLElement;
  private readonly search: HTMLInputElement;
  private readonly list: HTMLElement;
  private readonly back: HTMLButtonElement;
  private readonly history: string[] = [];
  private shown = '';

  constructor() {
    this.dialog = document.createElement('dialog');
    this.dialog.className = 'help';
    this.title = document.createElement('h2');
    this.title.className = 'helpTitle';
    const bar = document.createElement('div');
    bar.className = 'helpButtons';
    const button = (caption: string, run: () => void) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = plainCaption(caption);
      b.addEventListener('click', run);
      bar.append(b);
      return b;
    };
    button(texts.finderButton, () => this.showFinder());
    this.back = button(texts.backButton, () => {
      const key = this.history.pop();
      if (key !== undefined) this.showTopic(key, false);
    });
    button(texts.helpOnHelpButton, () => this.showTopic(texts.helpOnHelpKey));
    button(texts.closeButton, () => this.dialog.close()).classList.add('close');

    // The file's own style sheet applies inside the topic only.
    const host = document.createElement('div');
    host.className = 'helpTopic';
    const shadow = host.attachShadow({ mode: 'open' });
    const style = document.createElement('style');
    style.textContent = `${facts.help.styleSheet}\n:host { display: block; }`;
    this.topic = document.createElement('div');
    shadow.append(style, this.topic);
    this.topic.addEventListener('click', (e) => {
      const link = (e.target as Element).closest?.('a[href^="#"]');
      if (!link) return;
      e.preventDefault();
      this.showTopic((link.getAttribute('href') ?? '#').slice(1));
    });

    this.finder = document.createElement('div');
    this.finder.className = 'helpFinder';
    const searchLabel = document.createElement('label');
    searchLabel.textContent = plainCaption(texts.searchLabel);
    this.search = document.createElement('input');
    this.search.type = 'search';
    this.search.placeholder = texts.searchHint;
    this.search.addEventListener('input', () => this.filter());
    searchLabel.append(this.search);
    const listLabel = document.createElement('p');
    listLabel.textContent = plainCaption(texts.topicsLabel);
    this.list = document.createElement('div');
    this.list.setAttribute('role', 'list');
    for (const t of facts.help.topics) {
      const item = document.createElement('button');
      item.type = 'button';
      item.setAttribute('role', 'listitem');
      item.dataset.key = t.key;
      item.textContent = t.title;
      item.addEventListener('click', () => this.showTopic(t.key));
      this.list.append(item);
    }
    this.finder.append(searchLabel, listLabel, this.list);
    this.dialog.append(this.title, bar, host, this.finder);
    this.dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') this.dialog.close();
    });
    document.body.append(this.dialog);
  }

  private open(): void {
    if (!this.dialog.open) this.dialog.show();
  }

  // The topic with this number or key; a missing one is a German message.
  showTopic(key: string | number, remember = true): void {
    const k = String(key);
    const t = facts.help.topics.find((topic) => topic.key === k);
    if (t) {
      if (remember && this.shown && this.shown !== k) this.history.push(this.shown);
      this.shown = k;
      this.title.textContent = `${texts.viewerTitle}: ${t.title}`;
      this.topic.innerHTML = t.html;
    } else {
      this.shown = '';
      this.title.textContent = texts.viewerTitle;
      const h1 = document.createElement('h1');
      h1.textContent = texts.topicMissingTitle;
      const p = document.createElement('p');
      p.textContent = facts.help.error || texts.topicMissing.replace('%1', facts.help.fileName).replace('%2', k);
      this.topic.replaceChildren(h1, p);
    }
    this.dialog.dataset.page = 'topic';
    this.back.disabled = this.history.length === 0;
    this.open();
    this.topic.scrollIntoView?.({ block: 'start' });
  }

  showFinder(): void {
    this.title.textContent = texts.viewerTitle;
    this.dialog.dataset.page = 'finder';
    this.back.disabled = this.history.length === 0;
    this.filter();
    this.open();
    this.search.focus();
  }

  // As the window's finder: a topic stays listed while every word of the
  // query occurs in its text or title, case ignored.
  private filter(): void {
    const words = this.search.value.toLowerCase().split(/\s+/).filter((w) => w);
    for (const item of Array.from(this.list.children) as HTMLElement[]) {
      const t = facts.help.topics.find((topic) => topic.key === item.dataset.key);
      const text = `${t?.plain ?? ''}\n${t?.title ?? ''}`.toLowerCase();
      item.hidden = !words.every((w) => text.includes(w));
    }
  }
}
