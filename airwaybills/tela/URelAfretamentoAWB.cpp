/*
 * Gathers the filters of a freight spreadsheet and sends them to the report service as a list of
 * "name=value" lines. The list of modalities depends on the airline: CarregaModalidades rebuilds
 * it when an airline is searched or its edit is left. ImprimirClick checks the two required
 * values, lets Linhas turn the screen into the request and sends it with the user's web session.
 */
#include "airwaybills/tela/URelAfretamentoAWB.h"

#include <QRegularExpressionValidator>
#include <QScopeGuard>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

namespace {

// The catalogued spreadsheet this screen asks for, named by its command text: the request carries
// only the catalogue's number, never a command.
const QString kComando = QStringLiteral("EXEC [dbo].[STORED_RELAFRETAMENTO_AWB] ");
// Linhas sends only the first letter of these items, so their initials must stay distinct: A, R, E
// and T.
const QStringList kModalidades{QStringLiteral("Aéreo"), QStringLiteral("Rodoviário"), QStringLiteral("Expresso"),
                               QStringLiteral("Todos")};

}  // namespace

TFRelAfretamentoAWB::TFRelAfretamentoAWB(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelAfretamentoAWB"), QStringLiteral("Afretamento - AWB"))
{
    setWindowFlag(Qt::WindowStaysOnTopHint, !ModoDebug);
    DtInicio = criaData(QStringLiteral("DtInicio"), QDate::currentDate().addDays(-30));
    adiciona(QStringLiteral("Data Inicial"), DtInicio);
    DtFim = criaData(QStringLiteral("DtFim"), QDate::currentDate());
    adiciona(QStringLiteral("Data Final"), DtFim);
    EdtTransp = criaCodigo(TipoCodigo::Transportadora, QStringLiteral("EdtTransp"), QStringLiteral("btnPesqTransp"),
                           QStringLiteral("Transp."), 3, false, [this] { CarregaModalidades(); });
    AoSair(EdtTransp, this, [this] { CarregaModalidades(); });
    const auto valor = [this](const QString& nome, const QString& rotulo, const QString& inicial) {
        QLineEdit* edit = criaTexto(nome, rotulo, false);
        edit->setText(inicial);
        // Whole numbers: the decimal marks are refused as they are typed.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,.]*")), edit));
        // The validator still lets letters through, so the full integer check waits until the edit
        // is left.
        AoSair(edit, this, [this, edit] { confereValor(edit); });
        return edit;
    };
    EdtVlIni = valor(QStringLiteral("EdtVlIni"), QStringLiteral("Vl. Inicial"), QStringLiteral("0"));
    EdtVlFim = valor(QStringLiteral("EdtVlFim"), QStringLiteral("Vl Final"), QStringLiteral("99999999"));
    cbModal = new QComboBox(this);
    cbModal->setObjectName(QStringLiteral("cbModal"));
    adiciona(QStringLiteral("Modalidade de Frete"), cbModal);
    // Needs both EdtTransp and cbModal to exist, hence its place after the creation of the two.
    CarregaModalidades();
    EdtSigOrigem = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("EdtSigOrigem"), QStringLiteral("btnPesqOrigem"),
                              QStringLiteral("Origem"), 3, false);
    CheckCalculaValorAwb = new QCheckBox(QStringLiteral("Calcular Valor AWB"), this);
    CheckCalculaValorAwb->setObjectName(QStringLiteral("CheckCalculaValorAwb"));
    chkDuplicados = new QCheckBox(QStringLiteral("Somente Duplicados"), this);
    chkDuplicados->setObjectName(QStringLiteral("chkDuplicados"));
    m_layout->addWidget(CheckCalculaValorAwb);
    m_layout->addWidget(chkDuplicados);
    marcaObrigatorios({EdtVlIni, EdtVlFim});
    criaBotoes();
}

// Rebuilding drops whatever modality the user had selected. Without an airline only the fixed
// items are listed and the database is not queried.
void TFRelAfretamentoAWB::CarregaModalidades()
{
    cbModal->clear();
    cbModal->addItems(kModalidades);
    const QString sigla = EdtTransp->text().trimmed();
    if (!sigla.isEmpty()) {
        korv::db::Dataset servicos(FDMDataBase->ADODatabase,
                                   QStringLiteral("select ds_servico, tp_tarifa, id_servico from dbo.getservicoawb(:cia, :tp, null)"));
        // One query per tariff type, so the services are listed grouped in this order. The dataset
        // is closed before each new pair of parameters and opened again.
        for (const char* tipo : {"G", "R", "X", "S", "E"}) {
            servicos.close();
            servicos.setParamValues({sigla, QString::fromLatin1(tipo)});
            servicos.open();
            for (; !servicos.eof(); servicos.next())
                cbModal->addItem(QStringLiteral("%1 [%2-%3]").arg(servicos.field(0).asString(), servicos.field(1).asString(),
                                                                  servicos.field(2).asString()));
        }
    }
    // A combo box selects its first item by itself when filled; this leaves it with no selection,
    // and Linhas then sends an empty "Modal=".
    cbModal->setCurrentIndex(-1);
}

// Accepts an empty edit, which ImprimirClick refuses later, and any whole number that fits 64
// bits. Text such as "12a" or a number too large for that range brings the message, and the focus
// returns with the text selected for retyping.
bool TFRelAfretamentoAWB::confereValor(QLineEdit* edit)
{
    bool inteiro = false;
    edit->text().trimmed().toLongLong(&inteiro);
    if (inteiro || edit->text().trimmed().isEmpty())
        return true;
    MensagemTitulo(this, QStringLiteral("Informe um valor inteiro válido!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
    edit->setFocus();
    edit->selectAll();
    return false;
}

QStringList TFRelAfretamentoAWB::Linhas(const QString& id, const QString& sessao, const QString& sessaoFinal) const
{
    // The fixed items send their first letter; a carrier's service its whole text.
    const QString escolhido = cbModal->currentText();
    // "Aéreo" goes out as "A", while a service listed as "Econômico [G-12]" goes out whole,
    // brackets included. The comparison is with the exact item texts, so renaming a fixed item
    // changes what is sent.
    const QString modal = kModalidades.contains(escolhido) ? escolhido.left(1) : escolhido;
    // The catalogue is asked on each request for the number registered for kComando; when it has
    // none, "idrelatorio=" is sent empty.
    const QVariant catalogo = FDMDataBase->ADODatabase->queryValue(QStringLiteral("select dbo.getidrelatoriocomando(:c)"), {kComando});
    // The flags do not share one format: "duplicados" takes S or N, "calcular_valor_awb" takes 1
    // or 0. "session=" appears twice on purpose of the parameters, once after the ID and once as
    // the closing line, each with its own argument.
    return {QStringLiteral("Tipo=0"),
            QStringLiteral("duplicados=") + (chkDuplicados->isChecked() ? QStringLiteral("S") : QStringLiteral("N")),
            QStringLiteral("dtini=") + DataCurta(DtInicio->date()),
            QStringLiteral("dtfim=") + DataCurta(DtFim->date()),
            QStringLiteral("VlIni=") + EdtVlIni->text().trimmed(),
            QStringLiteral("VlFim=") + EdtVlFim->text().trimmed(),
            QStringLiteral("sig_Transportadora=") + EdtTransp->text().trimmed(),
            QStringLiteral("Modal=") + modal,
            QStringLiteral("calcular_valor_awb=") + (CheckCalculaValorAwb->isChecked() ? QStringLiteral("1") : QStringLiteral("0")),
            QStringLiteral("SigOrigem=") + EdtSigOrigem->text().trimmed(),
            QStringLiteral("Somente_Criticas=0"),
            QStringLiteral("JOB=0"),
            QStringLiteral("ID=") + id,
            QStringLiteral("session=") + sessao,
            QStringLiteral("head=Planilha Afretamento AWB"),
            QStringLiteral("idrelatorio=") + (catalogo.isNull() ? QString() : catalogo.toString()),
            QStringLiteral("template=relafretamentoawbnew.xls"),
            QStringLiteral("cell_cb=A1"),
            QStringLiteral("cell_cs=A3"),
            QStringLiteral("session=") + sessaoFinal};
}

// Blank limits stop the request here, before the button is disabled or the catalogue is queried.
void TFRelAfretamentoAWB::ImprimirClick()
{
    if (EdtVlIni->text().trimmed().isEmpty() || EdtVlFim->text().trimmed().isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Os campos em vermelho são de preenchimento obrigatório!"), QStringLiteral("Korvelta"),
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    korv::ui::BusyCursor ampulheta;
    Imprimir->setEnabled(false);
    // Enables the button again however the method ends, including by an exception from the query
    // or the request.
    const auto pronto = qScopeGuard([this] { Imprimir->setEnabled(true); });
    PedidoRelatorioWebLinhas(Linhas(SessaoWebUsuario(), SessaoWebUsuario(), SessaoWebUsuario()), QStringLiteral("relafawb"), true);
}
