/*
 * Asks for a comment and a solution and passes them, with the document's type, code and number
 * given to the constructor, to a database function. The dialog closes as accepted only if that
 * call succeeds, so a caller can tell from the dialog's result whether it went through.
 */
#include "tracking/UResolverRegistroOcorrencia.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "tracking/URegistroOcorrencia.h"

TFResolverRegistroOcorrencia::TFResolverRegistroOcorrencia(const QString& tipoDoc, const QString& sigla, const QString& numero,
                                                           QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::WindowStaysOnTopHint), m_tipoDoc(tipoDoc), m_sigla(sigla), m_numero(numero)
{
    setObjectName(QStringLiteral("FResolverRegistroOcorrencia"));
    setWindowTitle(QStringLiteral("Resolver Registro de Ocorrência"));
    auto* layout = new QVBoxLayout(this);
    MemoComentarios = new QPlainTextEdit(this);
    MemoComentarios->setObjectName(QStringLiteral("MemoComentarios"));
    CbSolucao = new QComboBox(this);
    CbSolucao->setObjectName(QStringLiteral("CbSolucao"));
    CbSolucao->addItems(TRegistroOcorrencia::Solucoes());
    // Starts with nothing selected, so currentText is empty until the user picks a solution.
    CbSolucao->setCurrentIndex(-1);
    BtnResolver = new QPushButton(QStringLiteral("Resolver Registro de Ocorrência"), this);
    BtnResolver->setObjectName(QStringLiteral("BtnResolver"));
    layout->addWidget(CriaRotulo(this, QStringLiteral("LblComentarios"), QStringLiteral("Comentários")));
    layout->addWidget(MemoComentarios);
    layout->addWidget(CriaRotulo(this, QStringLiteral("LblSolucao"), QStringLiteral("Solução")));
    layout->addWidget(CbSolucao);
    layout->addWidget(BtnResolver);
    AoClicar(BtnResolver, this, [this] { BtnResolverClick(); });
}

void TFResolverRegistroOcorrencia::BtnResolverClick()
{
    try {
        // The values follow the order of the placeholders in the query. The session is cut to 20
        // characters and the comment to 255; trimming comes first, so blanks around the comment do
        // not use up that length.
        FDMDataBase->ADODatabase->queryValue(
            QStringLiteral("select dbo.stored_finaliza_ro(:s, :t, :g, :n, :sol, :c)"),
            {SessaoWebUsuario().left(20), m_tipoDoc, m_sigla, m_numero, CbSolucao->currentText(),
             MemoComentarios->toPlainText().trimmed().left(255)});
        // Reached only when the query did not throw. After an error the message is shown and the
        // dialog stays open with the typed text, ready for another try.
        accept();
    } catch (const std::exception& erro) {
        MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
    }
}
