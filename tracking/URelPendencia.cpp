/*
 * Gathers the filter for the occurrence report and sends it to one of two outputs. Filtro copies
 * the widgets into a plain struct, and from there ImprimirClick works on that copy: it checks the
 * typed user against the database, then either sends LinhasPlanilha's lines as a web request or
 * prints the report from MontaRelatorio. The constructor builds the widgets, loads the departments
 * through the shared database connection and then applies the branch restriction. That
 * restriction, kept in m_apenasFilial, fixes the company group for the life of the form.
 */
#include "tracking/URelPendencia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {

const QString kRelOcorrencias = QStringLiteral("RELATORIO_OCOR_PENDENTE");
// The workbook's entry in the report service's catalog.
constexpr int kPlanilhaOcorrencias = 2141;

// Writes a check box's state as the "S" or "N" that the workbook request's lines carry.
QString simNaoOcorrencias(bool sim)
{
    return sim ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace

TFRelPendencia::TFRelPendencia(QWidget* parent) : korv::ui::Form(parent, Qt::Tool)
{
    // The widgets must exist first: carregaSetores fills ComboSetor, and the restriction below
    // changes SbPesqGrupo and EdtGrupo.
    montaTela();
    carregaSetores();
    m_apenasFilial = VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Sac"),
                                        QStringLiteral("Relatório de Ocorrências"),
                                        QStringLiteral("Visualiza Apenas Filial do Usuário"));
    // EdtGrupo is read-only, so with the search button disabled the user has no way to replace the
    // group number written here.
    if (m_apenasFilial) {
        SbPesqGrupo->setEnabled(false);
        EdtGrupo->setText(QString::number(GrupoEmpresaLogado));
    }
}

void TFRelPendencia::montaTela()
{
    setObjectName(QStringLiteral("FRelPendencia"));
    setWindowTitle(QStringLiteral("Ocorrências - Opções de Relatórios"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    RGStatus = new korv::ui::DBRadioGroup(QStringLiteral("Status"), this);
    RGStatus->setObjectName(QStringLiteral("RGStatus"));
    // The two lists run in parallel: the code at a position belongs to the caption at the same
    // position. The empty code of "Todas" stands for no status filter, so a new option needs an
    // entry in both lists.
    RGStatus->setItems({QStringLiteral("&Pendentes "), QStringLiteral("&Realizadas"), QStringLiteral("&Suspensas"), QStringLiteral("&Todas")},
                       {QStringLiteral("X"), QStringLiteral("E"), QStringLiteral("S"), QString()});
    RGStatus->button(0)->setChecked(true);
    layout->addWidget(RGStatus);

    auto* grade = new QGridLayout;
    Pagador = new TFiltroClienteRelatorio(
        this, grade, 0,
        CamposClienteRelatorio{.cnpjObrigatorio = false, .nomeCnpj = QStringLiteral("EdtCgc"), .rotuloCnpj = QStringLiteral("Pagador")});
    EdtUsua = new QLineEdit(this);
    EdtUsua->setObjectName(QStringLiteral("EdtUsua"));
    EdtUsua->setMaxLength(10);
    MaiusculasAoDigitar(EdtUsua);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Usua"), QStringLiteral("Usuário")), 2, 0);
    grade->addWidget(EdtUsua, 3, 0);

    Data1 = new korv::ui::DBDateEdit(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    // The default period starts seven days back and ends today: opened on 15 March, it runs from 8
    // to 15 March. Both defaults are set before the handlers below are connected, so neither
    // handler runs for them.
    Data1->setDate(QDate::currentDate().addDays(-7));
    Data2 = new korv::ui::DBDateEdit(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data2->setDate(QDate::currentDate());
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Data1"), QStringLiteral("Inicial")), 4, 0);
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Data2"), QStringLiteral("Final")), 4, 2);
    grade->addWidget(Data1, 5, 0);
    grade->addWidget(Data2, 5, 2);
    // A start picked is the end too; an end before the start brings the start back to it.
    connect(Data1, &korv::ui::DBDateEdit::dateChanged, this, [this](const QDate& data) {
        // With 8 to 15 March shown, picking 10 March as the start gives 10 to 10 March, and the
        // end is then moved forward if a longer period is wanted. The start therefore has to be
        // picked before the end.
        if (data.isValid())
            Data2->setDate(data);
    });
    // Only an end earlier than the start moves the start: with 10 to 15 March, an end of 12
    // changes nothing else, while an end of 5 gives 5 to 5 March. Moving Data1 sets off its own
    // handler, which sets Data2 to the date it already has, so the two do not chase each other.
    connect(Data2, &korv::ui::DBDateEdit::dateChanged, this, [this](const QDate& data) {
        if (data.isValid() && Data1->date() > data)
            Data1->setDate(data);
    });

    ComboSetor = new QComboBox(this);
    ComboSetor->setObjectName(QStringLiteral("ComboSetor"));
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Setor"), QStringLiteral("Setor")), 6, 0);
    grade->addWidget(ComboSetor, 7, 0, 1, 3);

    EdtGrupo = new QLineEdit(this);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    EdtGrupo->setReadOnly(true);
    EdtGrupo->setMaximumWidth(60);
    SbPesqGrupo = CriaBotaoPesquisa(this, QStringLiteral("SbPesqGrupo"), QStringLiteral("Pesquisa de Grupo de Empresa"));
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Grupo"), QStringLiteral("Grp.")), 6, 3);
    grade->addWidget(EdtGrupo, 7, 3);
    grade->addWidget(SbPesqGrupo, 7, 4);
    layout->addLayout(grade);

    RGListar = new korv::ui::DBRadioGroup(QStringLiteral("Listar Apenas"), this);
    RGListar->setObjectName(QStringLiteral("RGListar"));
    RGListar->setItems({QStringLiteral("AWBs"), QStringLiteral("Coletas"), QStringLiteral("NDs"), QStringLiteral("Geral")},
                       {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E"), QString()});
    // Position 3 is "Geral", whose code is empty, so by default no kind of document is singled
    // out.
    RGListar->button(3)->setChecked(true);
    layout->addWidget(RGListar);

    auto* opcoes = new QHBoxLayout;
    // Creates a check box, puts it at the end of the options row and returns it; the order of the
    // calls is the order on screen.
    const auto caixa = [this, opcoes](const char* nome, const QString& legenda) {
        auto* c = new QCheckBox(legenda, this);
        c->setObjectName(QLatin1String(nome));
        opcoes->addWidget(c);
        return c;
    };
    CBUltimaOcorrencia = caixa("CBUltimaOcorrencia", QStringLiteral("Somente Última Ocorrência"));
    CBMNT = caixa("CBMNT", QStringLiteral("Excetuar MNT, FAT, MAL"));
    cbx_Excel = caixa("cbx_Excel", QStringLiteral("Excel"));
    opcoes->addStretch();
    layout->addLayout(opcoes);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    AoClicar(SbPesqGrupo, this, [this] { SbPesqGrupoClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

// The departments as "GRUPO - NN" (the id in two characters), the id kept with each item.
void TFRelPendencia::carregaSetores()
{
    // The blank first item means no department, and Filtro turns it into "0".
    ComboSetor->addItem(QString());
    // lpad fills with blanks on the left, so id 7 reads as " 7" in the item's text. The plain id
    // is read as a second column and stored as the item's data.
    korv::db::Dataset setores(FDMDataBase->ADODatabase,
                              QStringLiteral("select grupo || ' - ' || lpad(idgrupo::text, 2), idgrupo from dbo.korvgrupo order by grupo"));
    for (setores.open(); !setores.eof(); setores.next())
        ComboSetor->addItem(setores.field(0).asString(), setores.field(1).asString());
}

FiltroOcorrencias TFRelPendencia::Filtro() const
{
    FiltroOcorrencias filtro;
    filtro.status = RGStatus->value();
    // Both outputs receive the dates as this text, day first, so a change of format here reaches
    // the workbook and the printed report alike.
    filtro.dataInicial = Data1->date().toString(QStringLiteral("dd/MM/yyyy"));
    filtro.dataFinal = Data2->date().toString(QStringLiteral("dd/MM/yyyy"));
    filtro.usuario = EdtUsua->text().trimmed();
    filtro.cnpjPagador = Pagador->Cnpj();
    // The number after the item's first hyphen: the id the item was built with.
    const QString setor = ComboSetor->currentText().section(QLatin1Char('-'), 1).trimmed();
    // The text decides only whether a department is chosen; the value sent is the item's stored
    // id. "SAC -  7" leaves "7" after the hyphen, so the stored "7" goes out, while the blank item
    // leaves nothing and gives "0".
    filtro.setor = setor.isEmpty() ? QStringLiteral("0") : ComboSetor->currentData().toString();
    filtro.grupo = EdtGrupo->text().trimmed().isEmpty() ? QStringLiteral("0") : EdtGrupo->text().trimmed();
    filtro.listarApenas = RGListar->value();
    filtro.ultimaOcorrencia = CBUltimaOcorrencia->isChecked();
    filtro.excetuarMnt = CBMNT->isChecked();
    return filtro;
}

QStringList TFRelPendencia::LinhasPlanilha(const FiltroOcorrencias& filtro)
{
    // Each line is a name, "=" and a value, built from the filter alone without touching a widget.
    // A period of 8 to 15 March 2024 gives "DT_INICIO=08/03/2024" and "DT_FIM=15/03/2024", and the
    // first line repeats both dates as a heading.
    return {QStringLiteral("head= Periodo: ") + filtro.dataInicial + QStringLiteral(" a ") + filtro.dataFinal,
            QStringLiteral("idrelatorio=%1").arg(kPlanilhaOcorrencias),
            QStringLiteral("STATUS=") + filtro.status,
            QStringLiteral("DT_INICIO=") + filtro.dataInicial,
            QStringLiteral("DT_FIM=") + filtro.dataFinal,
            QStringLiteral("USUARIO=") + filtro.usuario,
            QStringLiteral("CNPJ_PAGADOR=") + filtro.cnpjPagador,
            QStringLiteral("ID_KORVGRUPO=") + filtro.setor,
            QStringLiteral("COD_GRUPOEMPRESA=") + filtro.grupo,
            QStringLiteral("LISTAR_APENAS=") + filtro.listarApenas,
            QStringLiteral("APENAS_ULTIMA_OCORRENCIA=") + simNaoOcorrencias(filtro.ultimaOcorrencia),
            QStringLiteral("EXCETUAR_MNT=") + simNaoOcorrencias(filtro.excetuarMnt),
            QStringLiteral("template=RelPendencias.xlsx"),
            QStringLiteral("cell_cb=C3"),
            QStringLiteral("cell_cs=A10")};
}

// The seventh parameter is always "0": the report function keeps a restricted user to his group.
korv::report::Relatorio TFRelPendencia::MontaRelatorio(const FiltroOcorrencias& filtro)
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelOcorrencias));
    // Values are set by parameter name, so a name changed here has to change in the report
    // definition too.
    relatorio.defineParametro(QStringLiteral("status"), filtro.status);
    relatorio.defineParametro(QStringLiteral("dtInicio"), filtro.dataInicial);
    relatorio.defineParametro(QStringLiteral("dtFinal"), filtro.dataFinal);
    relatorio.defineParametro(QStringLiteral("usuario"), filtro.usuario);
    relatorio.defineParametro(QStringLiteral("cnpjPagador"), filtro.cnpjPagador);
    relatorio.defineParametro(QStringLiteral("idKorvgrupo"), filtro.setor);
    relatorio.defineParametro(QStringLiteral("grupo"), QStringLiteral("0"));
    relatorio.defineParametro(QStringLiteral("listarApenas"), filtro.listarApenas);
    return relatorio;
}

bool TFRelPendencia::usuarioExiste(const FiltroOcorrencias& filtro)
{
    // The function gets the user and the group, in the order in which :u and :g stand in the
    // query. A group of "0" is passed as the number 0.
    korv::db::Dataset usuario(FDMDataBase->ADODatabase, QStringLiteral("select retorna from dbo.stored_fk_modelousua(:u, :g)"));
    usuario.setParamValues({filtro.usuario, filtro.grupo.toInt()});
    usuario.open();
    // The user is accepted when a row comes back and its trimmed text is not "NÃO". No row at all
    // counts as unknown, just like "NÃO", and both end in the message below.
    if (!usuario.eof() && usuario.field(0).asString().trimmed() != QStringLiteral("NÃO"))
        return true;
    MensagemSistema(this, QStringLiteral("Usuário não cadastrado."), MB_OK | MB_ICONWARNING);
    return false;
}

void TFRelPendencia::ImprimirClick()
{
    ExecutaAcao(this, [this] {
        // The filter is read once, so the user that was checked is the same one that goes into the
        // output.
        const FiltroOcorrencias filtro = Filtro();
        // An empty user means no user filter and skips the query. The check comes before the wait
        // cursor, so its message appears with the normal pointer.
        if (!filtro.usuario.isEmpty() && !usuarioExiste(filtro))
            return;
        korv::ui::BusyCursor ampulheta;
        if (cbx_Excel->isChecked()) {
            Imprimir->setEnabled(false);
            // The guard enables the button again on leaving the block, also when the request
            // throws; without it a failure would leave Imprimir disabled.
            const auto restaura = qScopeGuard([this] { Imprimir->setEnabled(true); });
            PedidoRelatorioWeb(LinhasPlanilha(filtro));
            return;
        }
        if (!BaixaRelatorio(kRelOcorrencias))
            return;
        korv::report::Relatorio relatorio = MontaRelatorio(filtro);
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
    });
}

void TFRelPendencia::SbPesqGrupoClick()
{
    // The method is public and can be called without the button, so the restriction is tested here
    // as well.
    if (m_apenasFilial)
        return;
    CondicaoPesquisa = QStringLiteral("PERMITE_EMISSAO=1");
    // CondicaoPesquisa lives outside this form. The guard empties it even if the search throws;
    // otherwise the condition would still be set when the next search opens.
    const auto esquece = qScopeGuard([] { CondicaoPesquisa.clear(); });
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    // A search that returns nothing leaves the group already shown.
    if (!codigo.isEmpty())
        EdtGrupo->setText(codigo);
}
