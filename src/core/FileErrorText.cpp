/*
 * Maps a system error number, or one of the program's own negative codes, to a short French
 * reason, grouping errors that mean the same to the user. The access mode changes the wording only
 * where reading and writing call for different explanations.
 */
#include "core/FileErrorText.h"

#include <cerrno>

namespace mobirel {

QString FileErrorText(int error, FileAccess access) {
  switch (error) {
    case EISDIR:
      return access == FileAccess::Writing ? QStringLiteral("ce n'est pas un fichier ordinaire")
                                           : QStringLiteral("c'est un dossier");
    // The program's own codes are negative and errno values positive, so both can share this
    // switch without clashing.
    case kNotARegularFile:
      return QStringLiteral("ce n'est pas un fichier ordinaire");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return QStringLiteral("plus de place sur le disque");
    // A path such as notes.txt/out.png, where notes.txt is a file, ends here: when writing, the
    // target folder does not exist as far as the user is concerned.
    case ENOTDIR:
      if (access == FileAccess::Reading)
        return QStringLiteral("un élément du chemin n'est pas un dossier");
      return QStringLiteral("dossier introuvable");
    case ENOENT:
      return access == FileAccess::Writing ? QStringLiteral("dossier introuvable")
                                           : QStringLiteral("fichier introuvable");
    case EACCES:
    case EPERM:
      return QStringLiteral("permission refusée");
    case EROFS:
      return QStringLiteral("le disque est en lecture seule");
    case EIO:
      return QStringLiteral("erreur matérielle du disque");
    case ENAMETOOLONG:
      return QStringLiteral("nom de fichier trop long");
    case ELOOP:
      return QStringLiteral("trop de liens symboliques");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("trop de fichiers ouverts");
    case ENOMEM:
      return QStringLiteral("mémoire insuffisante");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("fichier occupé");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("périphérique absent");
    case EINVAL:
      return QStringLiteral("nom de fichier refusé par le disque");
    case EXDEV:
      return QStringLiteral("le fichier est sur un autre disque");
    // Zero means that no error number was available, so callers can pass it to get the general
    // text.
    case kUnknownWriteError:
    case 0:
      return access == FileAccess::Writing ? QStringLiteral("erreur d'écriture")
                                           : QStringLiteral("erreur de lecture");
    // The number stays in the text, so an error without its own wording can still be identified.
    default:
      return QStringLiteral("erreur du système n° %1").arg(error);
  }
}

}  // namespace mobirel
