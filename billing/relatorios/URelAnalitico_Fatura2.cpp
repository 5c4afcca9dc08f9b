/*
 * Builds the filter screen and turns its widgets into the lines of a spreadsheet request. Clients
 * reach the list box from the check made when a box is left, from the search, or from the "+"
 * button, always as tax id, dash, name. The column list is filled from the report view when the
 * screen is shown, and the clerk then reorders it. On print, Status, Raizes and Colunas read the
 * widgets afresh, ListaTipada encodes each result, and LinhasPlanilha puts them together with the
 * dates and invoice numbers.
 */
#include "billing/relatorios/URelAnalitico_Fatura2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

namespace {

// The box starts ticked, so a newly opened screen asks for the invoices of every status.
QCheckBox* marcado(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* caixa = new QCheckBox(texto, pai);
    caixa->setObjectName(nome);
    caixa->setChecked(true);
    return caixa;
}

}  // namespace

TFRelAnalitico_Fatura2::TFRelAnalitico_Fatura2(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelAnalitico_Fatura2"), QStringLiteral("Relatório Analítico de Faturas || v.2.0"))
{
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    criaPeriodo();
    DataInicio->setDate(QDate::currentDate().addDays(-15));
    auto* tipo = new QGroupBox(QStringLiteral("Analisar Período de :"), this);
    tipo->setObjectName(QStringLiteral("RG_Data"));
    // The three radio buttons share this group box as parent, which is what makes Qt keep them
    // mutually exclusive.
    RG_DataEmissao = new QRadioButton(QStringLiteral("Emissão"), tipo);
    RG_DataEmissao->setChecked(true);
    RG_DataVencimento = new QRadioButton(QStringLiteral("Vencimento"), tipo);
    RG_DataCancelamento = new QRadioButton(QStringLiteral("Cancelamento"), tipo);
    auto* linhaTipo = new QHBoxLayout(tipo);
    linhaTipo->addWidget(RG_DataEmissao);
    linhaTipo->addWidget(RG_DataVencimento);
    linhaTipo->addWidget(RG_DataCancelamento);
    m_grade->addWidget(tipo, m_linha++, 0, 1, 2);

    edt_ftInicial = new QLineEdit(this);
    edt_ftInicial->setObjectName(QStringLiteral("edt_ftInicial"));
    SoDigitos(edt_ftInicial);
    edt_ftFinal = new QLineEdit(this);
    edt_ftFinal->setObjectName(QStringLiteral("edt_ftFinal"));
    SoDigitos(edt_ftFinal);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_ftInicial"), QStringLiteral("Fat. Inicial")), m_linha, 0);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_ftFinal"), QStringLiteral("Fat. Final")), m_linha++, 1);
    m_grade->addWidget(edt_ftInicial, m_linha, 0);
    m_grade->addWidget(edt_ftFinal, m_linha++, 1);
    cbx_empresa = new QComboBox(this);
    cbx_empresa->setObjectName(QStringLiteral("cbx_empresa"));
    cbx_empresa->setEnabled(false);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_empresa"), QStringLiteral("Empresa")), m_linha++, 0);
    m_grade->addWidget(cbx_empresa, m_linha++, 0, 1, 2);

    criaCliente();
    // No second button is created: BitBtn2 points to the inherited SB_PesqCliente, which answers
    // to the object name BitBtn2 from here on.
    BitBtn2 = SB_PesqCliente;
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    SpdBI = CriaBotaoPesquisa(this, QStringLiteral("SpdBI"), QStringLiteral("Incluir cliente"));
    SpdBI->setText(QStringLiteral("+"));
    SpdBE = CriaBotaoPesquisa(this, QStringLiteral("SpdBE"), QStringLiteral("Excluir cliente"));
    SpdBE->setText(QStringLiteral("-"));
    auto* botoesClientes = new QHBoxLayout;
    botoesClientes->addWidget(SpdBI);
    botoesClientes->addWidget(SpdBE);
    m_grade->addLayout(botoesClientes, m_linha++, 0);
    m_grade->addWidget(new QLabel(QStringLiteral("Clientes"), this), m_linha++, 0);
    lbx_clientes = new QListWidget(this);
    lbx_clientes->setObjectName(QStringLiteral("lbx_clientes"));
    m_grade->addWidget(lbx_clientes, m_linha++, 0, 1, 2);

    auto* status = new QGroupBox(QStringLiteral("Exibir Status de:"), this);
    auto* linhaStatus = new QHBoxLayout(status);
    CK_Pendente = marcado(status, QStringLiteral("CK_Pendente"), QStringLiteral("Pendentes"));
    CK_Protesto = marcado(status, QStringLiteral("CK_Protesto"), QStringLiteral("Protesto"));
    CK_Inadimplente = marcado(status, QStringLiteral("CK_Inadimplente"), QStringLiteral("Inadimplente"));
    CK_Baixa = marcado(status, QStringLiteral("CK_Baixa"), QStringLiteral("Baixados"));
    Ck_Cancelado = marcado(status, QStringLiteral("Ck_Cancelado"), QStringLiteral("Cancelados"));
    for (QCheckBox* caixa : {CK_Pendente, CK_Protesto, CK_Inadimplente, CK_Baixa, Ck_Cancelado})
        linhaStatus->addWidget(caixa);
    m_grade->addWidget(status, m_linha++, 0, 1, 2);

    m_grade->addWidget(new QLabel(QStringLiteral("Ordernar por :"), this), m_linha++, 0);
    lbx_OrderBy = new QListWidget(this);
    lbx_OrderBy->setObjectName(QStringLiteral("lbx_OrderBy"));
    btn_sobe = CriaBotaoPesquisa(this, QStringLiteral("btn_sobe"), QStringLiteral("Subir"));
    btn_sobe->setText(QStringLiteral("▲"));
    btn_desce = CriaBotaoPesquisa(this, QStringLiteral("btn_desce"), QStringLiteral("Descer"));
    btn_desce->setText(QStringLiteral("▼"));
    auto* setas = new QVBoxLayout;
    setas->addWidget(btn_sobe);
    setas->addWidget(btn_desce);
    auto* linhaOrdem = new QHBoxLayout;
    linhaOrdem->addWidget(lbx_OrderBy);
    linhaOrdem->addLayout(setas);
    m_grade->addLayout(linhaOrdem, m_linha++, 0, 1, 2);

    // The client box's own check appends the client; the invoice boxes run it too.
    AoSair(edt_ftInicial, this, [this] { Edt_Cnpj_CpfExit(); });
    AoSair(edt_ftFinal, this, [this] { Edt_Cnpj_CpfExit(); });
    // Takes the client from the search results, and does nothing while either the box or the
    // result is blank. The tax id must stay at the front of the item text, because Raizes cuts the
    // root from there.
    AoClicar(SpdBI, this, [this] {
        if (Edt_Cnpj_Cpf->text().trimmed().isEmpty() || RetornoPesquisa1.trimmed().isEmpty())
            return;
        lbx_clientes->addItem(RetornoPesquisa1.trimmed() + QLatin1Char('-') + RetornoPesquisa2.trimmed());
        Edt_Cnpj_Cpf->clear();
    });
    AoClicar(SpdBE, this, [this] { SpdBEClick(); });
    AoClicar(btn_sobe, this, [this] { btn_sobeClick(); });
    AoClicar(btn_desce, this, [this] { btn_desceClick(); });
    criaBotoes();
}

// Runs on each show: the company box is filled only once, but the column list is rebuilt, so an
// order arranged earlier goes back to that of the view.
void TFRelAnalitico_Fatura2::showEvent(QShowEvent* evento)
{
    TTelaRelatorioFaturamento::showEvent(evento);
    if (cbx_empresa->count() == 0) {
        cbx_empresa->addItem(QStringLiteral("TODAS (Empresa)"));
        cbx_empresa->setCurrentIndex(0);
    }
    lbx_OrderBy->clear();
    // "where false" returns no rows but still describes the result, so the column names come from
    // the view itself and a column added to it appears here without a code change.
    korv::db::Dataset vazia(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.view_relatorio_fatura_2 where false"));
    vazia.open();
    lbx_OrderBy->addItems(vazia.fieldNames());
}

// Clearing the box matters: Edt_Cnpj_CpfExit returns at once on an empty box, so the client just
// added is not looked up and added a second time when the box loses focus.
void TFRelAnalitico_Fatura2::ClienteEscolhido(const QString& cnpj, const QString& nome)
{
    lbx_clientes->addItem(cnpj + QLatin1Char('-') + nome);
    Edt_Cnpj_Cpf->clear();
}

// Looks up the typed tax id and appends the client with the name the database returns. An unknown
// one is reported, and the box is emptied and given the focus again for another try.
void TFRelAnalitico_Fatura2::Edt_Cnpj_CpfExit()
{
    const QString cnpj = Edt_Cnpj_Cpf->text().trimmed();
    if (cnpj.isEmpty())
        return;
    QueryPtr cliente = ExecutaSql(QStringLiteral("select retorna, retnome from dbo.stored_fk_cliente(:c)"), {cnpj});
    // Both an empty result and the answer "NÃO" in the first column count as an unknown client.
    if (!cliente->eof() && cliente->field(0).asString().trimmed() != QStringLiteral("NÃO")) {
        lbx_clientes->addItem(cnpj + QLatin1Char('-') + cliente->field(1).asString().trimmed());
        return;
    }
    MensagemSistema(this, QStringLiteral("Cliente não Existe."), MB_OK | MB_ICONWARNING);
    Edt_Cnpj_Cpf->clear();
    Edt_Cnpj_Cpf->setFocus();
}

void TFRelAnalitico_Fatura2::SpdBEClick()
{
    // takeItem only detaches the item and hands its ownership to the caller, so it must be deleted
    // here.
    if (lbx_clientes->currentItem())
        delete lbx_clientes->takeItem(lbx_clientes->currentRow());
}

// Does nothing when no row is current. With four columns, row 0 moved by -1 gives -1 and row 3
// moved by 1 gives 4; both are out of range, so the order stays and the selection is dropped.
void TFRelAnalitico_Fatura2::Move(int passo)
{
    const int linha = lbx_OrderBy->currentRow();
    if (linha < 0)
        return;
    const int destino = linha + passo;
    if (destino < 0 || destino >= lbx_OrderBy->count()) {
        lbx_OrderBy->clearSelection();
        lbx_OrderBy->setCurrentRow(-1);
        return;
    }
    // The target index is valid after the removal in both directions: in A, B, C, moving A down
    // leaves B, C, and inserting at 1 gives B, A, C.
    QListWidgetItem* item = lbx_OrderBy->takeItem(linha);
    lbx_OrderBy->insertItem(destino, item);
    // The selection follows the moved column, so repeated clicks carry the same one further.
    lbx_OrderBy->setCurrentRow(destino);
}

// Each value is quoted and escaped, so a comma, brace or quote inside it cannot split or end the
// list. PENDENTE and BAIXADA give {"PENDENTE","BAIXADA"}; an empty list gives {}.
QString TFRelAnalitico_Fatura2::ListaTipada(const QStringList& valores)
{
    QStringList itens;
    for (QString valor : valores) {
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled too. The loop variable is a copy, so the caller's
        // list is unchanged.
        valor.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        itens << QLatin1Char('"') + valor + QLatin1Char('"');
    }
    return QLatin1Char('{') + itens.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Pairs each ticked box with the status word sent to the service, which differs from the caption:
// "Baixados" is sent as BAIXADA. The result is empty when nothing is ticked, and ImprimirClick
// relies on that.
QStringList TFRelAnalitico_Fatura2::Status() const
{
    QStringList status;
    const QList<QPair<QCheckBox*, QString>> caixas = {{CK_Pendente, QStringLiteral("PENDENTE")},
                                                      {CK_Protesto, QStringLiteral("PROTESTO")},
                                                      {CK_Inadimplente, QStringLiteral("INADIMPLENTE")},
                                                      {CK_Baixa, QStringLiteral("BAIXADA")},
                                                      {Ck_Cancelado, QStringLiteral("CANCELADA")}};
    for (const auto& [caixa, palavra] : caixas)
        if (caixa->isChecked())
            status << palavra;
    return status;
}

// The first 8 characters of each item are the root of the tax id. Items starting with
// 12345678000199 and 12345678000270 both give 12345678, which is sent once, so repeated clients do
// no harm. No clients give an empty list.
QStringList TFRelAnalitico_Fatura2::Raizes() const
{
    QStringList raizes;
    for (int i = 0; i < lbx_clientes->count(); ++i) {
        const QString raiz = lbx_clientes->item(i)->text().left(8);
        if (!raizes.contains(raiz))
            raizes << raiz;
    }
    return raizes;
}

// Returns all the columns of the list from top to bottom, not just the selected one; their
// position is the order requested.
QStringList TFRelAnalitico_Fatura2::Colunas() const
{
    QStringList colunas;
    for (int i = 0; i < lbx_OrderBy->count(); ++i)
        colunas << lbx_OrderBy->item(i)->text();
    return colunas;
}

// Issue date is the fallback when neither due date nor cancellation is chosen. An invoice box left
// blank still sends its line, with nothing after the equals sign, and the three lists go through
// ListaTipada.
QStringList TFRelAnalitico_Fatura2::LinhasPlanilha() const
{
    const QString tipo = RG_DataVencimento->isChecked() ? QStringLiteral("V") : RG_DataCancelamento->isChecked() ? QStringLiteral("C")
                                                                                                                 : QStringLiteral("E");
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return {QStringLiteral("@tipoData=") + tipo,
            QStringLiteral("@dtInicio=") + DataInicio->date().toString(formato),
            QStringLiteral("@dtFinal=") + DataFim->date().toString(formato),
            QStringLiteral("@ft_Inicial=") + edt_ftInicial->text().trimmed(),
            QStringLiteral("@ft_Final=") + edt_ftFinal->text().trimmed(),
            QStringLiteral("@pcbi=") + ListaTipada(Status()),
            QStringLiteral("@odernador=") + ListaTipada(Colunas()),
            QStringLiteral("@cnpj_cpf=") + ListaTipada(Raizes()),
            QStringLiteral("head=Relatorio"),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioGerenciamentoProducao)};
}

void TFRelAnalitico_Fatura2::ImprimirClick()
{
    // At least one status is required; the notice is tied to the first box of the group, and
    // nothing is requested.
    if (Status().isEmpty()) {
        avisoObrigatorio(CK_Pendente);
        return;
    }
    korv::ui::BusyCursor ampulheta;
    PedidoRelatorioWeb(LinhasPlanilha(), QStringLiteral("Plan"));
}
