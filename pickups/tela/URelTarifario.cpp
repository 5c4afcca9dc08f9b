/*
 * Gathers tariff options in a dialog and sends them as name=value lines, one web request per
 * model. The kind decides which row of kTabelas the queries read, and changing it empties what
 * depends on it. From there the group loads its models, and choosing a model or an origin loads
 * the validities. ImprimirClick asks ModelosPedidos for the models, tests the options once through
 * LinhasPedido, and then builds and sends the lines of each model. The widgets hold the choices,
 * so the query and request methods read them afresh at each call.
 */
#include "pickups/tela/URelTarifario.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "pickups/tela/UAuditoriaTarifario.h"
#include "platform/db/Dataset.h"

namespace {

// Per tariff kind: the origin, model and validity tables.
struct TabelasTipo {
    const char* origem;
    const char* modelo;
    const char* vigencia;
};
// The rows follow the order of the items in cbTipo, whose index selects them: 0 "Aérea", 1
// "Rodoviária", 2 "Fracionada", 3 "Expressa". A kind added or moved in one place must be added or
// moved in the other.
const TabelasTipo kTabelas[] = {
    {"tarifario.taraereaorigem", "dbo.taraereamod", "tarifario.taraereavigencia"},
    {"tarifario.tarrodorigem", "dbo.tarrodmod", "tarifario.tarrodvigencia"},
    {"tarifario.tarcorreioorigem", "dbo.tarcorreiomod", "tarifario.tarcorreiovigencia"},
    {"tarifario.tarexpressaorigem", "dbo.tarexpressamod", "tarifario.tarexpressavigencia"},
};

// The button gets the group box as its parent. Qt makes radio buttons with the same parent
// exclusive, so marking one of a box unmarks its neighbours but leaves the other boxes alone.
QRadioButton* radio(QWidget* pai, QBoxLayout* linha, const char* nome, const QString& legenda, bool marcado = false)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QString::fromLatin1(nome));
    r->setChecked(marcado);
    linha->addWidget(r);
    return r;
}

}  // namespace

TFRelTarifario::TFRelTarifario(QWidget* parent) : korv::ui::DialogForm(parent, Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FRelTarifario"));
    setWindowTitle(QString::fromUtf8("Relatório de Tarifário"));
    // The form deletes itself when closed, so it must be created with new and not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    FormCreate();
}

TFRelTarifario::~TFRelTarifario() = default;

void TFRelTarifario::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    const auto combo = [this](const char* nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    cbTipo = combo("cbTipo");
    cbTipo->addItems({QString::fromUtf8("Aérea"), QString::fromUtf8("Rodoviária"), QStringLiteral("Fracionada"),
                      QStringLiteral("Expressa")});
    campos->addRow(QStringLiteral("Tipo de Tarifa"), cbTipo);
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    Edt_Grupo->setMaxLength(3);
    MaiusculasAoDigitar(Edt_Grupo);
    SB_PesqGrupoAerea = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoAerea"), QStringLiteral("Pesquisa de Grupo Cliente"));
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(Edt_Grupo);
    grupo->addWidget(SB_PesqGrupoAerea);
    grupo->addStretch(1);
    campos->addRow(QStringLiteral("Grupo"), grupo);
    CB_Modelo = combo("CB_Modelo");
    campos->addRow(QStringLiteral("Modelo"), CB_Modelo);
    Edt_Cliente = new QLineEdit(this);
    Edt_Cliente->setObjectName(QStringLiteral("Edt_Cliente"));
    // The clerk cannot type here or reach the field by focus; CB_ModeloExit writes its text.
    Edt_Cliente->setReadOnly(true);
    Edt_Cliente->setFocusPolicy(Qt::NoFocus);
    campos->addRow(QStringLiteral("Cliente"), Edt_Cliente);
    CB_Origem = combo("CB_Origem");
    campos->addRow(QStringLiteral("Sigla"), CB_Origem);
    CB_Vigencia = combo("CB_Vigencia");
    campos->addRow(QString::fromUtf8("Vigência"), CB_Vigencia);
    Edt_Perc = new QLineEdit(this);
    Edt_Perc->setObjectName(QStringLiteral("Edt_Perc"));
    Edt_Perc->setMaxLength(6);
    campos->addRow(QStringLiteral("Perc"), Edt_Perc);
    layout->addLayout(campos);

    const auto grupoRadios = [this, layout](const char* nome, const QString& titulo) {
        auto* caixa = new QGroupBox(titulo, this);
        caixa->setObjectName(QString::fromLatin1(nome));
        layout->addWidget(caixa);
        new QButtonGroup(caixa);
        return std::pair{caixa, new QHBoxLayout(caixa)};
    };
    auto [pesquisa, linhaPesquisa] = grupoRadios("rgPesquisa", QStringLiteral("Pesquisa por"));
    rbOrigem = radio(pesquisa, linhaPesquisa, "rbOrigem", QStringLiteral("Origem"), true);
    rbDestino = radio(pesquisa, linhaPesquisa, "rbDestino", QStringLiteral("Destino"));
    auto [impressao, linhaImpressao] = grupoRadios("rgImprimir", QStringLiteral("Imprimir em"));
    rbColunas = radio(impressao, linhaImpressao, "rbColunas", QStringLiteral("Colunas"), true);
    rbLinhas = radio(impressao, linhaImpressao, "rbLinhas", QStringLiteral("Linhas"));
    rbColunasExt = radio(impressao, linhaImpressao, "rbColunasExt", QStringLiteral("Colunas Ext."));
    auto [localidade, linhaLocalidade] = grupoRadios("gbLocalizacao", QString::fromUtf8("Localização"));
    rbCapital = radio(localidade, linhaLocalidade, "rbCapital", QStringLiteral("Capital"), true);
    rbInterior = radio(localidade, linhaLocalidade, "rbInterior", QStringLiteral("Interior"));
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    // Connected only now that the widgets exist, since cbTipoChange touches most of them. Filling
    // cbTipo above already moved its index to 0 unnoticed, which is why FormCreate calls
    // cbTipoChange itself.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { cbTipoChange(); }); });
    connect(CB_Origem, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { CB_OrigemChange(); }); });
    // The lists are read when the clerk leaves them, as a choice is made.
    connect(CB_Modelo, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { CB_ModeloExit(); }); });
    // On a clerk's choice currentIndexChanged comes before activated, so CB_OrigemChange empties
    // the validities and CB_OrigemExit then loads those of the new origin.
    connect(CB_Origem, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { CB_OrigemExit(); }); });
    AoSair(Edt_Grupo, this, [this] { Edt_GrupoExit(); });
    AoClicar(SB_PesqGrupoAerea, this, [this] { SB_PesqGrupoAereaClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

void TFRelTarifario::FormCreate()
{
    RedirecionaConexaoTarifario(this);
    // "Todas" has to be the first item: carregaVigencias treats only an index above 0 as a
    // particular origin.
    CB_Origem->addItem(QStringLiteral("Todas"));
    QueryPtr siglas = ExecutaSql(QStringLiteral("select sigla from dbo.siglaaerea order by sigla"));
    for (; !siglas->eof(); siglas->next())
        CB_Origem->addItem(siglas->field(0).asString().trimmed());
    CB_Origem->setCurrentIndex(0);
    cbTipoChange();
}

QString TFRelTarifario::tabela(int coluna) const
{
    // The bound keeps the index inside the table even at -1, when no kind is selected, and row 0
    // is used then. For kind 2, coluna 0 gives "tarifario.tarcorreioorigem", 1 gives
    // "dbo.tarcorreiomod" and other values give "tarifario.tarcorreiovigencia".
    const TabelasTipo& tabelas = kTabelas[qBound(0, cbTipo->currentIndex(), 3)];
    return QString::fromLatin1(coluna == 0 ? tabelas.origem : coluna == 1 ? tabelas.modelo : tabelas.vigencia);
}

void TFRelTarifario::cbTipoChange()
{
    // Models and validities come from tables of the kind, so entries made under the previous kind
    // no longer apply.
    Edt_Grupo->clear();
    CB_Modelo->clear();
    Edt_Cliente->clear();
    // This empties the validities through CB_OrigemChange only if the index really moves; with
    // "Todas" already chosen no signal comes, hence the explicit clear that follows.
    CB_Origem->setCurrentIndex(0);
    CB_Vigencia->clear();
    Edt_Perc->clear();
    // Index 2 is "Fracionada", the one kind for which the locality can be chosen.
    const bool fracionada = cbTipo->currentIndex() == 2;
    rbCapital->setEnabled(fracionada);
    rbInterior->setEnabled(fracionada);
}

void TFRelTarifario::SB_PesqGrupoAereaClick()
{
    Edt_Grupo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed());
    // The models are loaded by Edt_GrupoExit when the field is left, so the focus goes back to it
    // after the search.
    if (Edt_Grupo->isEnabled() && Edt_Grupo->isVisible())
        Edt_Grupo->setFocus();
}

void TFRelTarifario::Edt_GrupoExit()
{
    const QString sigla = Edt_Grupo->text().trimmed().toUpper();
    if (sigla.isEmpty())
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_GrupoCliente"), QStringLiteral("@SIGLA"), sigla)) {
        MensagemSistema(this, QString::fromUtf8("Sigla do Grupo Cliente não Existe."), MB_ICONWARNING | MB_OK);
        // A code that does not exist is removed and the field focused again, so carregaModelos
        // runs only for a known group.
        Edt_Grupo->clear();
        Edt_Grupo->setFocus();
        return;
    }
    carregaModelos();
}

// The models of the group that have an origin in the kind, "Todos" first and chosen.
void TFRelTarifario::carregaModelos()
{
    // Table names cannot be bound as values, so they are put into the text, and they come only
    // from the constants in kTabelas; the group is bound. A model with three origins has three
    // origin rows, which distinct reduces to one item. The model row is matched by group and
    // sequence together.
    korv::db::Dataset modelos(FDMDataBase->ADODatabase,
                              QStringLiteral("select distinct o.seq_modelo, m.descricao_modelo from %1 o "
                                             "join dbo.grupocliente g on g.sigla = o.sig_grupocliente "
                                             "join %2 m on m.sig_grupocliente = o.sig_grupocliente and m.sequencia = o.seq_modelo "
                                             "where o.sig_grupocliente = :grupo order by o.seq_modelo")
                                  .arg(tabela(0), tabela(1)));
    RedirecionaDataSet(modelos);
    modelos.setParamValues({Edt_Grupo->text().trimmed().toUpper()});
    modelos.open();
    CB_Modelo->clear();
    CB_Modelo->addItem(QStringLiteral("Todos"));
    for (; !modelos.eof(); modelos.next())
        CB_Modelo->addItem(modelos.field(0).asString() + QLatin1Char('-') + modelos.field(1).asString().trimmed());
    CB_Modelo->setCurrentIndex(0);
}

void TFRelTarifario::CB_ModeloExit()
{
    // Group ABC with model "12-Padrão" shows as "( ABC ) 12-Padrão".
    Edt_Cliente->setText(QStringLiteral("( ") + Edt_Grupo->text().trimmed().toUpper() + QStringLiteral(" ) ") +
                         CB_Modelo->currentText());
    carregaVigencias();
}

void TFRelTarifario::CB_OrigemExit()
{
    carregaVigencias();
}

void TFRelTarifario::CB_OrigemChange()
{
    // The listed validities belonged to the previous origin; emptying them keeps LinhasPedido from
    // sending one that does not fit the new choice.
    CB_Vigencia->clear();
    CB_Vigencia->setEnabled(true);
}

// The distinct validities of the kind for the group, the model (unless "Todos") and the origin
// (unless "Todas"), ascending; the first chosen.
void TFRelTarifario::carregaVigencias()
{
    const QString grupo = Edt_Grupo->text().trimmed().toUpper();
    if (grupo.isEmpty())
        return;
    // 0 stands for every model, as the first half of the query's condition then holds for each
    // row. "12-Padrão" gives 12; a text without a leading number would also give 0 and so lift the
    // filter.
    const int modelo = CB_Modelo->currentIndex() > 0 ? CB_Modelo->currentText().section(QLatin1Char('-'), 0, 0).toInt() : 0;
    const QString origem = CB_Origem->currentIndex() > 0 ? CB_Origem->currentText() : QString();
    korv::db::Dataset vigencias(FDMDataBase->ADODatabase,
                                QStringLiteral("select distinct vigencia from %1 where sig_grupocliente = :grupo "
                                               "and (:modelo = 0 or seq_modelo = :modelo2) "
                                               "and (:origem = '' or sig_origem = :origem2) order by vigencia")
                                    .arg(tabela(2)));
    RedirecionaDataSet(vigencias);
    // The values go by position, and model and origin appear twice because each has two
    // placeholders, one for the test whether to filter and one for the comparison. A change to the
    // query's order must be repeated here.
    vigencias.setParamValues({grupo, modelo, modelo, origem, origem});
    vigencias.open();
    CB_Vigencia->clear();
    for (; !vigencias.eof(); vigencias.next())
        CB_Vigencia->addItem(vigencias.field(0).asDate().toString(QStringLiteral("dd/MM/yyyy")));
    CB_Vigencia->setCurrentIndex(0);
}

QStringList TFRelTarifario::ModelosPedidos() const
{
    if (CB_Modelo->currentIndex() > 0)
        return {CB_Modelo->currentText()};
    QStringList modelos;
    for (int i = 1; i < CB_Modelo->count(); ++i)
        modelos << CB_Modelo->itemText(i);
    return modelos;
}

// The tariff table itself is the catalogue's: the request names it, never a command or a
// template of its own.
QStringList TFRelTarifario::LinhasPedido(const QString& modelo, QString* recusa) const
{
    // The reason is optional, as the sending loop asks for the lines without it; an empty list
    // alone marks the refusal.
    const auto recusado = [recusa](const QString& texto) {
        if (recusa)
            *recusa = texto;
        return QStringList{};
    };
    const QString vigencia = CB_Vigencia->currentText().trimmed();
    if (vigencia.isEmpty() || modelo.trimmed().isEmpty())
        return recusado(QString::fromUtf8("Informe o Grupo do Cliente, o Modelo de Tarifa, a Origem e a Vigência!"));
    QString percentual = QStringLiteral("0");
    const QString digitado = Edt_Perc->text().trimmed();
    if (!digitado.isEmpty()) {
        bool numero = false;
        const double valor = QString(digitado).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&numero);
        if (!numero)
            return recusado(QStringLiteral("Percentual Inválido!"));
        percentual = QString::number(valor, 'f', 2);
    }
    // 0 is "Colunas", 1 "Linhas" and 2 "Colunas Ext."; the number goes out in the Mod line.
    const int layout = rbLinhas->isChecked() ? 1 : rbColunasExt->isChecked() ? 2 : 0;
    const QString grupo = Edt_Grupo->text().trimmed().toUpper();
    // The kind travels as the first letter of its label, A, R, F or E, so the labels in cbTipo
    // must keep different initials. The model is cut to its number, "12-Padrão" to "12", while the
    // origin goes exactly as listed, "Todas" included.
    QStringList linhas{QStringLiteral("Tipo=") + cbTipo->currentText().left(1),
                       QStringLiteral("sig_GrupoCliente=") + grupo,
                       QStringLiteral("mod_Tarifa=") + modelo.section(QLatin1Char('-'), 0, 0).trimmed(),
                       QStringLiteral("sig_Origem=") + CB_Origem->currentText(),
                       QStringLiteral("vigencia=") + vigencia,
                       QStringLiteral("Perc=") + percentual,
                       QStringLiteral("Orig=") + (rbDestino->isChecked() ? QStringLiteral("1") : QStringLiteral("0")),
                       QStringLiteral("Mod=") + QString::number(layout),
                       rbInterior->isChecked() ? QStringLiteral("localizacao=I") : QStringLiteral("localizacao=C"),
                       QStringLiteral("idrelatorio=%1").arg(IdRelatorio)};
    // Only the "Colunas" layout carries a heading, for example "ABC - 12-Padrão - Vigência:
    // 15/03/2024".
    if (layout == 0)
        linhas << QStringLiteral("head=") + grupo + QStringLiteral(" - ") + modelo + QStringLiteral(" - ") +
                      QString::fromUtf8("Vigência: ") + vigencia;
    return linhas;
}

void TFRelTarifario::ImprimirClick()
{
    // Done before the options are tested, so a press that is then refused has passed through it
    // too.
    m_auditoriaAvisada = AvisaAuditoriaTarifario(this);
    const QStringList modelos = ModelosPedidos();
    QString recusa;
    // Testing one model is enough, since the other options are the same for all of them and listed
    // items are not blank. With no models value(0) is an empty string, which LinhasPedido refuses.
    // The clerk thus sees one message before anything is sent.
    if (LinhasPedido(modelos.value(0), &recusa).isEmpty()) {
        MensagemTitulo(this, recusa, QStringLiteral("Korvelta"), MB_ICONINFORMATION);
        return;
    }
    CursorEspera espera;
    // A failed request is told and the next model is still requested.
    for (const QString& modelo : modelos)
        PedidoRelatorioWebLinhas(LinhasPedido(modelo) << QStringLiteral("session=") + SessaoWebUsuario(),
                                 QStringLiteral("tarifa"), true);
}

void TFRelTarifario::SairClick()
{
    close();
}
