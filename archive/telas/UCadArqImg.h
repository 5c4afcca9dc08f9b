#pragma once

// The scanned image of the document being archived: "&Escanear" reads one page from a scanner
// chosen by the clerk into a JPEG named after the document, in the working folder; "&Armazenar"
// uploads it to the web application, which files it with the document.
//
// Objects: Incluir ("&Escanear"), Gravar ("&Armazenar"), Sair, EdtNomeArq, EdtDiretArq, ImgDoc,
// Acordo ("&Diretório", hidden).

#include <QImage>
#include <QString>

#include "platform/ui/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Uploads a document image to the web application; says "Alterações efetuadas com sucesso!" when
// the upload page took it and the reason when not. True when it was taken.
bool EnviaImagemDocumento(QWidget* tela, const QString& caminho);

class TFCadArqImg : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadArqImg(QWidget* owner = nullptr);

    // The base name of the image (without extension), given before the dialog is shown.
    void DefineNome(const QString& nome);
    // The JPEG written by the last scan; empty until a page was scanned.
    QString ArquivoGravado() const { return m_arquivo; }

    void FormShow();
    void IncluirClick();
    // The first page read: shown, written as JPEG (quality 75) and read back from the file.
    void TwainTwainAcquire(const QImage& pagina);
    void GravarClick();
    void SairClick();

    QPushButton* Incluir;
    QPushButton* Gravar;
    QPushButton* Sair;
    QPushButton* Acordo;
    QLineEdit* EdtNomeArq;
    QLineEdit* EdtDiretArq;
    QLabel* ImgDoc;

private:
    QString escolheFonte();

    QString m_nome;
    QString m_arquivo;
};
