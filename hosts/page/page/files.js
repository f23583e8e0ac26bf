// The game directory in the program's file system: the shipped files, with
// the colours saved in an earlier visit over them.  The program saves a file
// by writing a temporary file beside it and renaming it over the old one; the
// rename first stores the new contents in the page's storage as one item,
// which is either the old or the new file and never a mix.  When that fails
// the rename fails, the old file stays, and the program's error trap hears of
// it as of a failed save on a disk.

const kGameDirectory = '/kegelrace';
const kShippedDirectory = '/shipped';
const kGameFiles = ['MUZIEK', 'KLEUR'];
const kStoragePrefix = 'kegelrace/';
const kNoSpace = 51;  // the program's errno for a store that is full

function bytesToText(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text;
}

function textToBytes(text) {
  return Uint8Array.from(text, (ch) => ch.charCodeAt(0) & 0xFF);
}

function savedFile(name) {
  try {
    return window.localStorage.getItem(kStoragePrefix + name);
  } catch (error) {
    return null;
  }
}

export function prepareGameDirectory(FS) {
  FS.mkdir(kGameDirectory);
  for (const name of kGameFiles) {
    FS.writeFile(kGameDirectory + '/' + name, FS.readFile(kShippedDirectory + '/' + name));
    const saved = savedFile(name);
    if (saved !== null) FS.writeFile(kGameDirectory + '/' + name, textToBytes(saved));
  }
  const directory = FS.lookupPath(kGameDirectory).node;
  const operations = directory.node_ops;
  directory.node_ops = Object.assign({}, operations, {
    rename(node, newDirectory, newName) {
      if (newDirectory === directory && kGameFiles.includes(newName)) {
        const contents = node.contents ? node.contents.subarray(0, node.usedBytes) : [];
        try {
          window.localStorage.setItem(kStoragePrefix + newName, bytesToText(contents));
        } catch (error) {
          throw new FS.ErrnoError(kNoSpace);
        }
      }
      operations.rename(node, newDirectory, newName);
    },
  });
}

// Forgets the saved colours; the shipped ones are back from the next game on
// (`FS` is the program's file system once it is loaded, else null).
export function resetColours(FS) {
  try {
    window.localStorage.removeItem(kStoragePrefix + 'KLEUR');
  } catch (error) {
    // Nothing was stored.
  }
  if (FS) FS.writeFile(kGameDirectory + '/KLEUR', FS.readFile(kShippedDirectory + '/KLEUR'));
}
