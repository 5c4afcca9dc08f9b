/*
 * Keeps a list of rows in step with one key: client group, set number and validity date. The key
 * is stored by setParametros, bound to the query by AbreLista and stamped on a row when it is
 * inserted and again when it is saved. Deleting and importing end by reopening the list, so the
 * screen shows what the database holds. Descendants provide the SQL, the procedure and the import
 * layout.
 */
#include "tariffs/UCadGeneralidadeItemBase.h"

#include <QToolBar>

#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "forms/UAcompanhaBotao.h"

TFCadGeneralidadeItemBase::TFCadGeneralidadeItemBase(QWidget* parent) : TFCadModel(parent) {}

void TFCadGeneralidadeItemBase::PreparaBarra()
{
    ExcluirTudo = new QPushButton(QStringLiteral("Excluir Tudo"), ToolBar);
    ExcluirTudo->setObjectName(QStringLiteral("ExcluirTudo"));
    Importar = new QPushButton(QStringLiteral("Importar"), ToolBar);
    Importar->setObjectName(QStringLiteral("Importar"));
    // Before Sair, which stays the last button.
    QAction* antesDe = nullptr;
    // The tool bar inserts before an action, not before a widget, so the action that carries Sair
    // is searched for. If none is found, antesDe stays null and Qt appends the buttons at the end.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Sair)
            antesDe = acao;
    ToolBar->insertWidget(antesDe, ExcluirTudo);
    ToolBar->insertWidget(antesDe, Importar);
    AoClicar(ExcluirTudo, this, [this] { ExcluirTudoClick(); });
    AoClicar(Importar, this, [this] { ImportarClick(); });
    EscondeBotao(Pesquisar);
    // Deleting every row needs the right to delete; importing, the right to include.
    acompanha(Excluir, ExcluirTudo);
    acompanha(Incluir, Importar);
}

void TFCadGeneralidadeItemBase::acompanha(QWidget* origem, QWidget* copia)
{
    // The callback covers later changes only, so the present state is copied first.
    copia->setEnabled(origem->isEnabled());
    AoMudarHabilitacao(origem, [origem, copia] { copia->setEnabled(origem->isEnabled()); });
}

void TFCadGeneralidadeItemBase::EscondeBotao(QWidget* botao)
{
    // In a QToolBar the visibility of a widget is ruled by its action; hiding the widget alone
    // would not keep it hidden.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == botao)
            acao->setVisible(false);
    botao->setVisible(false);
}

void TFCadGeneralidadeItemBase::setParametros(const QString& grupo, const QString& vigencia, const QString& modelo)
{
    m_grupo = grupo.trimmed().toUpper();
    m_modelo = modelo.trimmed();
    // "05/03/2024" is read as 5 March 2024. Text in another format, or empty, gives an invalid
    // date, which is later bound as no value.
    m_vigencia = QDate::fromString(vigencia.trimmed(), QStringLiteral("dd/MM/yyyy"));
    AbreLista();
}

void TFCadGeneralidadeItemBase::AbreLista()
{
    Editor().limpaAcao();
    // A row still in edit is cancelled, not saved, before the query closes; the parameters must
    // then be set before it opens again.
    CancelaEdicao(*Qry);
    Qry->close();
    korv::db::Params& params = ParametrosTipados(*Qry);
    params.byName(QStringLiteral("sig_grupocliente")).value = m_grupo;
    // The set number is kept as text and converted here: "12" is bound as 12, an empty text as no
    // value.
    params.byName(QStringLiteral("seq_generalidade")).value =
        m_modelo.isEmpty() ? korv::db::Variant() : korv::db::Variant(m_modelo.toInt());
    params.byName(QStringLiteral("vigencia")).value =
        m_vigencia.isValid() ? korv::db::Variant(m_vigencia) : korv::db::Variant();
    Qry->open();
    Botoes();
}

void TFCadGeneralidadeItemBase::GravaChaveNaLinha()
{
    GravaRetorno(*Qry, QStringLiteral("SIG_GRUPOCLIENTE"), m_grupo);
    GravaRetorno(*Qry, QStringLiteral("SEQ_GENERALIDADE"), m_modelo);
    korv::db::Field& vigencia = Qry->fieldByName(QStringLiteral("VIGENCIA"));
    // The date goes in as a QDate, without passing through text; an invalid one empties the field.
    if (m_vigencia.isValid())
        vigencia.setValue(m_vigencia);
    else
        vigencia.clear();
}

void TFCadGeneralidadeItemBase::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Only after the base has started the new row is there something to stamp the key on.
    GravaChaveNaLinha();
}

void TFCadGeneralidadeItemBase::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    AbreLista();
}

void TFCadGeneralidadeItemBase::GravarClick()
{
    // Stamped again just before saving, so the row is stored under the validity on screen.
    if (EmEdicao(*Qry))
        GravaChaveNaLinha();
    TFCadModel::GravarClick();
}

void TFCadGeneralidadeItemBase::ExcluirTudoClick()
{
    // The second button, No, is the default, so pressing Enter by reflex deletes nothing.
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão de todos os itens desta vigência?"),
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST) != IDYES)
        return;
    // The parameters are filled from the query, which therefore has to be open.
    if (!Qry->isActive())
        AbreLista();
    Stored->close();
    PreencheParametrosStored(*Stored, *Qry, QStringLiteral("X"));
    // The validity of the key, whatever row is current (none in an empty list).
    Stored->parameters().byName(QStringLiteral("@SIG_GRUPOCLIENTE")).value =
        m_grupo.isEmpty() ? korv::db::Variant() : korv::db::Variant(m_grupo);
    Stored->parameters().byName(QStringLiteral("@SEQ_GENERALIDADE")).value =
        m_modelo.isEmpty() ? korv::db::Variant() : korv::db::Variant(m_modelo.toInt());
    Stored->parameters().byName(QStringLiteral("@VIGENCIA")).value =
        m_vigencia.isValid() ? korv::db::Variant(m_vigencia) : korv::db::Variant();
    Stored->execute();
    AbreLista();
}

void TFCadGeneralidadeItemBase::ImportarClick()
{
    // The connection is dereferenced, so the query must have one by now.
    ImportaPlanilhaTela(this, *Qry->connection(), Layout(), Qry);
    AbreLista();
}
