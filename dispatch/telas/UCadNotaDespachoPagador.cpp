/*
 * Runs the modal payer dialog, whose controls are bound to the screen's own data source, so what
 * is typed goes to the note's dataset and not to a copy. The constructor builds the page of the
 * three parties twice and adds the remittance kind and the origin note to the second one. Party
 * lookups, registration and exits go by party letter to the functions held in AcoesPagadorND,
 * which other parts of the screen install. The payer rules answer through pagadorAplicado, on
 * which mostraPagador restyles both pages. AbreDialogoPagadorND shows the dialog and makes it the
 * owner of messages for that time.
 */
#include "dispatch/telas/UCadNotaDespachoPagador.h"

#include <QScopeGuard>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoRemessa.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UPagadorND.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/Look.h"

using korv::ui::DBEdit;
using korv::ui::DBRadioGroup;

namespace {

// Ties a party's letter to the middle part of its control names, its label and its two columns.
// The letters are the same values that DbRGr_Paga stores in CIF_FOB.
struct ParteDialogoND {
    const char* letra;
    const char* sufixo;
    const char* rotulo;
    const char* campoCnpj;
    const char* campoNome;
};

// The order counts: it gives the rows of both pages and the order in which DbEdt_ColetaExit runs
// the party exits.
const ParteDialogoND kPartesDialogo[] = {
    {"C", "Rem", "Remetente", "REM_COD_CNPJ_CPF", "REM_NOME"},
    {"F", "Dest", "Destinatário", "DEST_COD_CNPJ_CPF", "DEST_NOME"},
    {"T", "Ter", "Terceiro", "TER_COD_CNPJ_CPF", "TER_NOME"},
};

// A letter that is not in the table gives the first entry, the sender. The reference points into
// the constant table, so it stays valid.
const ParteDialogoND& parteDaLetra(const QString& letra)
{
    for (const ParteDialogoND& parte : kPartesDialogo)
        if (letra == QLatin1String(parte.letra))
            return parte;
    return kPartesDialogo[0];
}

DBEdit* editDialogo(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& campo)
{
    auto* edit = new DBEdit(pai);
    edit->setObjectName(nome);
    edit->bind(ds, campo);
    return edit;
}

QToolButton* botaoDialogo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(texto);
    return botao;
}

// Blank text sets the field to null instead of an empty string. Other text is trimmed first and
// then cut to the field's size, so outer blanks do not use up room: with size 5, "  ABCDEFG " is
// stored as "ABCDE". A size of 0 means no cut.
void gravaCampoDialogo(korv::db::Dataset& nd, const char* campo, const QString& valor)
{
    korv::db::Field& field = nd.fieldByName(QLatin1String(campo));
    if (valor.trimmed().isEmpty())
        field.clear();
    else
        field.setAsString(field.size() > 0 ? valor.trimmed().left(field.size()) : valor.trimmed());
}

}  // namespace

// One set of functions serves the whole program, created at the first call. This is why each
// function receives the screen as an argument. Any of them may be empty and has to be tested
// before it is called.
AcoesDialogoPagadorND& AcoesPagadorND()
{
    static AcoesDialogoPagadorND acoes;
    return acoes;
}

// CustomizeWindowHint drops the default window decorations and only the title is added back, so no
// close button is requested.
TFCadNotaDespachoPagador::TFCadNotaDespachoPagador(QWidget* owner, TFCadNotaDespacho& tela)
    : korv::ui::DialogForm(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                      Qt::WindowTitleHint),
      m_tela(tela)
{
    setObjectName(QStringLiteral("FCadNotaDespachoPagador"));
    setWindowTitle(QStringLiteral("Cadastro de Notas de Despacho"));
    korv::ui::DataSource* ds = tela.DS_NotaDespacho;
    auto* layout = new QVBoxLayout(this);

    DbRGr_Paga = new DBRadioGroup(QStringLiteral("&Frete Pago"), this);
    DbRGr_Paga->setObjectName(QStringLiteral("DbRGr_Paga"));
    // The first list is shown, the second is stored: choosing Destino writes F to CIF_FOB.
    DbRGr_Paga->setItems({QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Terceiro")},
                         {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T")});
    DbRGr_Paga->bind(ds, QStringLiteral("CIF_FOB"));
    layout->addWidget(DbRGr_Paga);

    auto* coleta = new QGroupBox(QStringLiteral("Ordem de Coleta"), this);
    auto* linhaColeta = new QHBoxLayout(coleta);
    CbGrpColeta = new QComboBox(coleta);
    CbGrpColeta->setObjectName(QStringLiteral("CbGrpColeta"));
    for (int i = 0; i < tela.CbGrpColeta->count(); ++i)
        CbGrpColeta->addItem(tela.CbGrpColeta->itemText(i));
    CbGrpColeta->setCurrentIndex(tela.CbGrpColeta->currentIndex());
    DbEdt_Coleta = editDialogo(coleta, ds, QStringLiteral("DbEdt_Coleta"), QStringLiteral("COD_COLETA"));
    linhaColeta->addWidget(CbGrpColeta);
    linhaColeta->addWidget(DbEdt_Coleta);
    layout->addWidget(coleta);
    // Connected after the combo was filled and positioned, since addItem and setCurrentIndex can
    // emit this signal too. CbGrpColetaChange would then clear the note's COD_COLETA while the
    // dialog is still being built.
    connect(CbGrpColeta, &QComboBox::currentIndexChanged, this, [this] { CbGrpColetaChange(); });
    AoSair(DbEdt_Coleta, this, [this] { DbEdt_ColetaExit(); });

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Both party pages bind the same columns of the same note. Only the object names differ, by
    // the ending "2", so that mostraPagador can find the controls of each page.
    PageControl->addTab(paginaPartes(QStringLiteral("TabDadosND"), QString()), QStringLiteral("Dados da ND"));
    QWidget* reentrega = paginaPartes(QStringLiteral("TabReentrega"), QStringLiteral("2"));
    auto* layoutReentrega = qobject_cast<QGridLayout*>(reentrega->layout());
    DbRGr_TipoRemessa = new DBRadioGroup(QStringLiteral("Tipo de Remessa"), reentrega);
    DbRGr_TipoRemessa->setObjectName(QStringLiteral("DbRGr_TipoRemessa"));
    // Normal has to stay first, because DbRGr_TipoRemessaChange hides the origin box by index 0
    // and not by the stored letter.
    DbRGr_TipoRemessa->setItems({QStringLiteral("Normal"), QStringLiteral("Devolução"), QStringLiteral("Reentrega"),
                                 QStringLiteral("Complemento")},
                                {QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("C")});
    DbRGr_TipoRemessa->bind(ds, QStringLiteral("STATUS_CARGA"));
    gbNdOriginal = new QGroupBox(QStringLiteral("ND Original"), reentrega);
    gbNdOriginal->setObjectName(QStringLiteral("gbNdOriginal"));
    auto* linhaOrigem = new QHBoxLayout(gbNdOriginal);
    DBEdt_NdOrigem = editDialogo(gbNdOriginal, ds, QStringLiteral("DBEdt_NdOrigem"), QStringLiteral("NUM_ND_ORIGEM"));
    SB_PesqGrupoEmpresa = botaoDialogo(gbNdOriginal, QStringLiteral("SB_PesqGrupoEmpresa"), QStringLiteral("..."));
    DBEdt_GrupoOrigem = editDialogo(gbNdOriginal, ds, QStringLiteral("DBEdt_GrupoOrigem"), QStringLiteral("NUM_GRUPO_ORIGEM"));
    // The origin's group is not typed here; the button beside it opens the lookup for it.
    DBEdt_GrupoOrigem->setReadOnlyField(true);
    linhaOrigem->addWidget(new QLabel(QStringLiteral("Nr. ND"), gbNdOriginal));
    linhaOrigem->addWidget(DBEdt_NdOrigem);
    linhaOrigem->addWidget(new QLabel(QStringLiteral("Grupo"), gbNdOriginal));
    linhaOrigem->addWidget(SB_PesqGrupoEmpresa);
    linhaOrigem->addWidget(DBEdt_GrupoOrigem);
    // The three parties fill rows 0 to 2, so the remittance kind goes to row 3 and the origin box
    // to row 4. Both span the five columns the party rows use.
    const int linha = layoutReentrega->rowCount();
    layoutReentrega->addWidget(DbRGr_TipoRemessa, linha, 0, 1, 5);
    layoutReentrega->addWidget(gbNdOriginal, linha + 1, 0, 1, 5);
    PageControl->addTab(reentrega, QStringLiteral("Reentrega/Devolução"));
    layout->addWidget(PageControl, 1);
    connect(DbRGr_TipoRemessa, &DBRadioGroup::itemClicked, this, [this] { ExecutaAcao(this, [this] { DbRGr_TipoRemessaChange(); }); });
    AoClicar(SB_PesqGrupoEmpresa, this, [this] { SB_PesqGrupoEmpresaClick(); });
    AoSair(DBEdt_NdOrigem, this, [this] { DBEdt_NdOrigemExit(); });

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });

    // Nothing was clicked yet, so this call brings the origin box in line with the kind the note
    // already has. It needs gbNdOriginal and the bound radio group to exist.
    DbRGr_TipoRemessaChange();
    // With the dialog as context the connection ends when the dialog is destroyed, so a later
    // payer change does not reach it. The direct call after it shows a payer that was applied
    // before the dialog opened.
    connect(&PagadorND(tela.Documento()), &TPagadorND::pagadorAplicado, this, [this] { mostraPagador(); });
    mostraPagador();
}

// One page of party controls: tax id with its lookup and register buttons, and the name.
QWidget* TFCadNotaDespachoPagador::paginaPartes(const QString& nome, const QString& sufixo)
{
    auto* pagina = new QWidget;
    pagina->setObjectName(nome);
    auto* grade = new QGridLayout(pagina);
    korv::ui::DataSource* ds = m_tela.DS_NotaDespacho;
    int linha = 0;
    // The object names are put together from the party and the page: the sender on the second page
    // gets L_Rem2, DbEdt_ClienteRem2 and DbEdt_RemNome2. mostraPagador searches for the labels and
    // names by this pattern, so both places have to change together.
    for (const ParteDialogoND& parte : kPartesDialogo) {
        const QString letra = QLatin1String(parte.letra);
        const QString nomeParte = QLatin1String(parte.sufixo);
        auto* rotulo = new QLabel(QString::fromUtf8(parte.rotulo), pagina);
        rotulo->setObjectName(QStringLiteral("L_") + nomeParte + sufixo);
        DBEdit* cnpj = editDialogo(pagina, ds, QStringLiteral("DbEdt_Cliente") + nomeParte + sufixo, QLatin1String(parte.campoCnpj));
        QToolButton* pesquisa = botaoDialogo(pagina, QStringLiteral("SB_PesqCliente") + nomeParte + sufixo, QStringLiteral("..."));
        QToolButton* cadastro = botaoDialogo(pagina, QStringLiteral("SB_CadCliente") + nomeParte + sufixo, QStringLiteral("+"));
        DBEdit* nomeEdit = editDialogo(pagina, ds, QStringLiteral("DbEdt_") + nomeParte + QStringLiteral("Nome") + sufixo,
                                       QLatin1String(parte.campoNome));
        korv::ui::setLockedLook(nomeEdit, true);
        grade->addWidget(rotulo, linha, 0);
        grade->addWidget(cnpj, linha, 1);
        grade->addWidget(pesquisa, linha, 2);
        grade->addWidget(cadastro, linha, 3);
        grade->addWidget(nomeEdit, linha, 4);
        ++linha;
        // The letter is captured by value, because the loop variable is gone when the button is
        // clicked.
        AoClicar(pesquisa, this, [this, letra] { SB_PesqClienteClick(letra); });
        AoClicar(cadastro, this, [this, letra] { SB_CadClienteClick(letra); });
        AoSair(cnpj, this, [this, letra] { DbEdt_ClienteExit(letra); });
    }
    return pagina;
}

// The payer handling of the screen locks the names and marks the paying party here too.
void TFCadNotaDespachoPagador::mostraPagador()
{
    // Names are only locked here, never unlocked: a false flag leaves the edit as it is. The label
    // colour is set both ways, so when the payer changes from sender to recipient, L_Rem and
    // L_Rem2 lose the maroon and L_Dest and L_Dest2 get it.
    const VisaoPagadorND& visao = PagadorND(m_tela.Documento()).Visao;
    for (const QString& sufixo : {QString(), QStringLiteral("2")}) {
        if (visao.nomeRemetenteTravado)
            if (auto* nome = findChild<DBEdit*>(QStringLiteral("DbEdt_RemNome") + sufixo))
                korv::ui::setLockedLook(nome, true);
        if (visao.nomeDestinatarioTravado)
            if (auto* nome = findChild<DBEdit*>(QStringLiteral("DbEdt_DestNome") + sufixo))
                korv::ui::setLockedLook(nome, true);
        if (auto* rotulo = findChild<QLabel*>(QStringLiteral("L_Rem") + sufixo))
            rotulo->setStyleSheet(visao.remetentePaga ? QStringLiteral("color: maroon") : QString());
        if (auto* rotulo = findChild<QLabel*>(QStringLiteral("L_Dest") + sufixo))
            rotulo->setStyleSheet(visao.destinatarioPaga ? QStringLiteral("color: maroon") : QString());
    }
}

void TFCadNotaDespachoPagador::SB_PesqClienteClick(const QString& letra)
{
    // An installed function takes over the whole lookup, including the writing of the party; the
    // rest of the method serves only when there is none.
    if (AcoesPagadorND().pesquisaCliente) {
        AcoesPagadorND().pesquisaCliente(m_tela, letra);
        return;
    }
    // A cancelled lookup keeps the party typed.
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    // The dataset must be in an editing state to accept the values, so a choice made outside it is
    // dropped like a cancelled lookup.
    if (cnpj.trimmed().isEmpty() || !m_tela.Documento().EmEdicao())
        return;
    // The name comes back in a global that another lookup can overwrite, so it is copied before
    // anything else runs.
    const QString nome = RetornoPesquisa2;
    const ParteDialogoND& parte = parteDaLetra(letra);
    korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    gravaCampoDialogo(nd, parte.campoCnpj, cnpj);
    gravaCampoDialogo(nd, parte.campoNome, nome);
    // Setting the fields does not run the exit of the edit, so it is called here, after both
    // values are in the note.
    DbEdt_ClienteExit(letra);
}

void TFCadNotaDespachoPagador::SB_CadClienteClick(const QString& letra)
{
    if (AcoesPagadorND().cadastraCliente)
        AcoesPagadorND().cadastraCliente(m_tela, letra);
}

void TFCadNotaDespachoPagador::DbEdt_ClienteExit(const QString& letra)
{
    if (AcoesPagadorND().saidaCliente)
        AcoesPagadorND().saidaCliente(m_tela, letra);
}

void TFCadNotaDespachoPagador::DbEdt_ColetaExit()
{
    // The pick-up goes first, so that the exits of sender, recipient and third party then work on
    // what it left in the note.
    if (AcoesPagadorND().saidaColeta)
        AcoesPagadorND().saidaColeta(m_tela);
    for (const ParteDialogoND& parte : kPartesDialogo)
        DbEdt_ClienteExit(QLatin1String(parte.letra));
}

void TFCadNotaDespachoPagador::CbGrpColetaChange()
{
    // The screen's combo follows the dialog's, so the chosen group still stands there once the
    // dialog is closed. The order number is dropped because it was typed for the previous group.
    m_tela.CbGrpColeta->setCurrentIndex(CbGrpColeta->currentIndex());
    if (m_tela.Documento().EmEdicao())
        m_tela.Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("COD_COLETA")).clear();
    DbEdt_Coleta->clear();
}

void TFCadNotaDespachoPagador::DbRGr_TipoRemessaChange()
{
    // For Normal (index 0) the origin note is hidden; for Devolução, Reentrega and Complemento it
    // is shown. The screen's remittance handling then gets the stored letter, for example D.
    gbNdOriginal->setVisible(DbRGr_TipoRemessa->itemIndex() != 0);
    TipoRemessaEscolhidoND(m_tela, DbRGr_TipoRemessa->value());
}

// The origin's company group, among those that issue notes. A cancelled lookup keeps the origin
// already typed.
void TFCadNotaDespachoPagador::SB_PesqGrupoEmpresaClick()
{
    PesquisaGrupoOrigemND(m_tela);
}

void TFCadNotaDespachoPagador::DBEdt_NdOrigemExit()
{
    // Leaving the edit empty starts no search for an origin note.
    if (!m_tela.Documento().EmEdicao() || DBEdt_NdOrigem->text().trimmed().isEmpty())
        return;
    // The number is written to the field first, so the exit rules find it in the dataset. The
    // dialog is passed along as the window they work for.
    gravaCampoDialogo(*m_tela.Documento().Qry_NotaDespacho, "NUM_ND_ORIGEM", DBEdt_NdOrigem->text());
    SaidaNDOrigemND(m_tela, this);
}

void TFCadNotaDespachoPagador::btnOkClick()
{
    // Nothing has to be saved here, since the bound controls have already written to the note.
    accept();
}

void AbreDialogoPagadorND(TFCadNotaDespacho& tela)
{
    TFCadNotaDespachoPagador dialogo(&tela, tela);
    // While the dialog is open the messages of the party rules belong to it.
    QWidget*& dono = tela.Documento().Partes.Tela.JanelaMensagemND;
    // dono refers to the pointer inside the document, so assigning to it changes the owner the
    // rules see. The guard is declared after the dialog and so runs before the dialog is
    // destroyed, also on an exception; the document is never left pointing at a dead window.
    QWidget* const anterior = dono;
    dono = &dialogo;
    const auto devolve = qScopeGuard([&dono, anterior] { dono = anterior; });
    dialogo.execModal();
}
