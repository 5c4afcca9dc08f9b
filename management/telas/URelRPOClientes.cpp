/*
 * Collects a period and a client for the RPO report, checks them and sends one of two requests.
 * The search buttons go through escolhe, which empties the fields it is given, runs the lookup and
 * writes the code and the name. On OK, cmdOkClick validates first and then either hands
 * LinhasPlanilha to the web sheet service or builds a Pedido, records it in Pedidos and runs it.
 * Both requests read the same fields and share the heading made by Cabecalho.
 */
#include "management/telas/URelRPOClientes.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

namespace {

// The RPO per client sheet in the report catalogue.
constexpr int kPlanilhaRpoClientes = 478;

// Read-only is the default because the client fields are filled by the lookups; the two period
// fields pass false so that they can be typed.
QLineEdit* campo(QWidget* pai, const QString& nome, bool leitura = true)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(leitura);
    return edit;
}

// A value of the sheet request: blank is sent as "%20".
QString valorPlanilha(const QLineEdit* edit)
{
    const QString texto = edit->text().trimmed();
    return texto.isEmpty() ? QStringLiteral("%20") : texto;
}

// The mask's blanks are dropped by text(), so an untouched field yields "//" and fails the parse,
// as does a year with digits missing. Impossible days fail too, such as 31/02 in any year.
bool dataDigitada(const QLineEdit* edit)
{
    return QDate::fromString(edit->text(), QStringLiteral("dd/MM/yyyy")).isValid();
}

}  // namespace

TFRelRPOClientes::TFRelRPOClientes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRelRPOClientes"));
    setWindowTitle(QStringLiteral("RPO Clientes"));
    // The dialog deletes itself when closed, by cmdCancelClick too, so it has to be created with
    // new and no pointer to it may be kept past the closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    layout->addLayout(grade);
    int linha = 0;
    EdtInicio = campo(this, QStringLiteral("EdtInicio"), false);
    EdtFim = campo(this, QStringLiteral("EdtFim"), false);
    for (QLineEdit* data : {EdtInicio, EdtFim})
        data->setInputMask(QStringLiteral("99/99/9999;_"));
    grade->addWidget(new QLabel(QStringLiteral("Período"), this), linha, 0);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(EdtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(EdtFim);
    grade->addLayout(periodo, linha++, 1, 1, 2);
    // Lays out one code and name pair with its search button on a single grid row. The pointers
    // come in by reference because the lambda creates the widgets and stores them in the members.
    // linha is advanced last, so the period takes row 0, the four pairs rows 1 to 4 and the Excel
    // box row 5.
    const auto par = [&](const QString& rotulo1, QLineEdit*& codigo, const QString& nomeCodigo, QAbstractButton*& botao,
                         const QString& nomeBotao, const QString& rotulo2, QLineEdit*& nome, const QString& nomeNome) {
        codigo = campo(this, nomeCodigo);
        nome = campo(this, nomeNome);
        botao = CriaBotaoPesquisa(this, nomeBotao, rotulo1);
        auto* linhaCodigo = new QHBoxLayout;
        linhaCodigo->addWidget(codigo);
        linhaCodigo->addWidget(botao);
        grade->addWidget(new QLabel(rotulo1, this), linha, 0);
        grade->addLayout(linhaCodigo, linha, 1);
        grade->addWidget(new QLabel(rotulo2, this), linha, 2);
        grade->addWidget(nome, linha++, 3);
    };
    par(QStringLiteral("Sigla Grupo Cliente"), EdtGrupoClienteUsuarioRPOSigla, QStringLiteral("EdtGrupoClienteUsuarioRPOSigla"),
        BitBtn18, QStringLiteral("BitBtn18"), QStringLiteral("Descrição Grupo Cliente"), EdtGrupoClienteUsuarioRPOSiglaDesc,
        QStringLiteral("EdtGrupoClienteUsuarioRPOSiglaDesc"));
    par(QStringLiteral("CNPJ Remetente"), EdtCNPJ, QStringLiteral("EdtCNPJ"), SB_PesqClienteCobr1,
        QStringLiteral("SB_PesqClienteCobr1"), QStringLiteral("Nome Remetente"), EdtNome, QStringLiteral("EdtNome"));
    par(QStringLiteral("CNPJ Pagador"), EdtCNPJPagador, QStringLiteral("EdtCNPJPagador"), BitBtn1, QStringLiteral("BitBtn1"),
        QStringLiteral("Nome Pagador"), EdtNomePagador, QStringLiteral("EdtNomePagador"));
    par(QStringLiteral("CNPJ Destinat."), EdtCNPJDest, QStringLiteral("EdtCNPJDest"), BitBtn2, QStringLiteral("BitBtn2"),
        QStringLiteral("Nome Destinatário"), EdtNomeDest, QStringLiteral("EdtNomeDest"));
    CBExcel = new QCheckBox(QStringLiteral("Gerar em Excel"), this);
    CBExcel->setObjectName(QStringLiteral("CBExcel"));
    // Without the right the box is disabled; cmdOkClick asks isEnabled as well as isChecked before
    // it takes the sheet path.
    CBExcel->setEnabled(VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), QStringLiteral("Relatório"),
                                           QStringLiteral("RPO Clientes"), QStringLiteral("Gera em Excel")));
    grade->addWidget(CBExcel, linha++, 1);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancel);
    layout->addLayout(botoes);
    AoClicar(cmdOk, this, [this] { cmdOkClick(); });
    AoClicar(cmdCancel, this, [this] { cmdCancelClick(); });
    AoClicar(BitBtn18, this, [this] { BitBtn18Click(); });
    AoClicar(SB_PesqClienteCobr1, this, [this] { SB_PesqClienteCobr1Click(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    AoClicar(BitBtn2, this, [this] { BitBtn2Click(); });
}

void TFRelRPOClientes::cmdCancelClick()
{
    close();
}

// The fields in esvazia are emptied before the lookup opens, so they stay empty even if nothing is
// chosen there. AbrePesquisa returns the code and leaves the name in the global RetornoPesquisa2,
// which has to be read before another lookup runs. With an empty code the name is emptied too,
// since the global could still hold an earlier result.
void TFRelRPOClientes::escolhe(const QString& pesquisa, QLineEdit* codigo, QLineEdit* nome, const QList<QLineEdit*>& esvazia)
{
    for (QLineEdit* edit : esvazia)
        edit->clear();
    codigo->setText(AbrePesquisa(pesquisa).trimmed());
    nome->setText(codigo->text().isEmpty() ? QString() : RetornoPesquisa2.trimmed());
}

void TFRelRPOClientes::BitBtn18Click()
{
    escolhe(QStringLiteral("TFPesqSimplesGrupoCliente"), EdtGrupoClienteUsuarioRPOSigla, EdtGrupoClienteUsuarioRPOSiglaDesc,
            {EdtCNPJ, EdtNome, EdtCNPJPagador, EdtNomePagador, EdtCNPJDest, EdtNomeDest});
}

void TFRelRPOClientes::SB_PesqClienteCobr1Click()
{
    escolhe(QStringLiteral("TFPesqComplexaCliente"), EdtCNPJ, EdtNome,
            {EdtGrupoClienteUsuarioRPOSigla, EdtGrupoClienteUsuarioRPOSiglaDesc, EdtCNPJPagador, EdtNomePagador, EdtCNPJDest,
             EdtNomeDest});
}

void TFRelRPOClientes::BitBtn1Click()
{
    escolhe(QStringLiteral("TFPesqComplexaCliente"), EdtCNPJPagador, EdtNomePagador,
            {EdtGrupoClienteUsuarioRPOSigla, EdtGrupoClienteUsuarioRPOSiglaDesc, EdtCNPJ, EdtNome, EdtCNPJDest, EdtNomeDest});
}

void TFRelRPOClientes::BitBtn2Click()
{
    escolhe(QStringLiteral("TFPesqComplexaCliente"), EdtCNPJDest, EdtNomeDest,
            {EdtGrupoClienteUsuarioRPOSigla, EdtGrupoClienteUsuarioRPOSiglaDesc, EdtCNPJPagador, EdtNomePagador});
}

// Picks one client name for the title in a fixed order: group, sender, payer, recipient. The group
// and the payer are detected by code but shown by description or name. The recipient is the
// untested last case. A group described as Sul gives "RPO Sul - Período de " and then the two
// dates joined by " a ".
QString TFRelRPOClientes::Cabecalho() const
{
    QString cliente;
    if (!EdtGrupoClienteUsuarioRPOSigla->text().trimmed().isEmpty())
        cliente = EdtGrupoClienteUsuarioRPOSiglaDesc->text();
    else if (!EdtNome->text().trimmed().isEmpty())
        cliente = EdtNome->text();
    else if (!EdtCNPJPagador->text().trimmed().isEmpty())
        cliente = EdtNomePagador->text();
    else
        cliente = EdtNomeDest->text();
    return QStringLiteral("RPO ") + cliente + QStringLiteral(" - Período de ") + EdtInicio->text() + QStringLiteral(" a ") +
           EdtFim->text();
}

// The dates go in as typed, because cmdOkClick lets only valid ones through. The client codes pass
// through valorPlanilha, so a request for a payer alone sends GRUPO_CLIENTE=%20 and
// CNPJ_REMETENTE=%20 beside the payer's number.
QStringList TFRelRPOClientes::LinhasPlanilha() const
{
    return {QStringLiteral("DT_INI=") + EdtInicio->text(),
            QStringLiteral("DT_FIM=") + EdtFim->text(),
            QStringLiteral("GRUPO_CLIENTE=") + valorPlanilha(EdtGrupoClienteUsuarioRPOSigla),
            QStringLiteral("CNPJ_REMETENTE=") + valorPlanilha(EdtCNPJ),
            QStringLiteral("EXCEL=1"),
            QStringLiteral("CNPJ_PAGADOR=") + valorPlanilha(EdtCNPJPagador),
            QStringLiteral("CNPJ_DESTINATARIO=") + valorPlanilha(EdtCNPJDest),
            QStringLiteral("head=") + Cabecalho(),
            QStringLiteral("idrelatorio=%1").arg(kPlanilhaRpoClientes)};
}

// The report's 21 parameters by position, three blocks of seven; the selection reads the first.
PedidoRelatorio TFRelRPOClientes::Pedido() const
{
    const QString inicio = EdtInicio->text(), fim = EdtFim->text(), cabecalho = Cabecalho();
    const QString remetente = EdtCNPJ->text().trimmed(), pagador = EdtCNPJPagador->text().trimmed(),
                  destinatario = EdtCNPJDest->text().trimmed();
    // The position in this list becomes the parameter's name, so inserting or dropping a value
    // renames all that follow. The blocks differ in their third value: p3 is the group code, p10
    // and p17 are the heading. Blank codes go as empty text here, not as the "%20" of the sheet
    // request.
    const QStringList valores{inicio, fim, EdtGrupoClienteUsuarioRPOSigla->text().trimmed(), remetente, QStringLiteral("false"),
                              pagador, destinatario,
                              inicio, fim, cabecalho, remetente, QStringLiteral("false"), pagador, destinatario,
                              inicio, fim, cabecalho, remetente, QStringLiteral("false"), pagador, destinatario};
    PedidoRelatorio pedido{.relatorio = QStringLiteral("RPOClientes"), .formulas = {QStringLiteral("@HEAD=") + cabecalho}};
    for (int i = 0; i < valores.size(); ++i)
        pedido.parametros.append({QStringLiteral("p%1").arg(i + 1), valores[i]});
    return pedido;
}

void TFRelRPOClientes::cmdOkClick()
{
    if (!dataDigitada(EdtInicio) || !dataDigitada(EdtFim)) {
        MensagemSistema(this, QStringLiteral("Informe o período!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // One code is enough. The code fields are tested rather than the names, since the codes are
    // what both requests carry as parameters.
    const bool semCliente = EdtGrupoClienteUsuarioRPOSigla->text().trimmed().isEmpty() && EdtCNPJ->text().trimmed().isEmpty() &&
                            EdtCNPJPagador->text().trimmed().isEmpty() && EdtCNPJDest->text().trimmed().isEmpty();
    if (semCliente) {
        MensagemSistema(this, QStringLiteral("Informe o cliente!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The sheet path returns without touching Pedidos. The busy cursor object lives until that
    // return, so it spans the whole web request.
    if (CBExcel->isEnabled() && CBExcel->isChecked()) {
        korv::ui::BusyCursor ampulheta;
        PedidoRelatorioWeb(LinhasPlanilha());
        return;
    }
    // Built once, so the copy kept in Pedidos matches the request that is run. It is kept before
    // running and stays recorded even if ExecutaPedidoRelatorio throws.
    const PedidoRelatorio pedido = Pedido();
    Pedidos << pedido;
    ExecutaPedidoRelatorio(pedido);
}
