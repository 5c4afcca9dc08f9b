/*
 * Opens the six-month seller by client report as a web page. The constructor proposes six date
 * ranges from MesesAte, the user may change them, and Meses reads them back in the same order. A
 * click on print obtains a web session, runs two database functions under it and then opens the
 * address that Endereco builds with that same session. The ranges must run from oldest to newest,
 * because the first start and the last end are taken as the whole span.
 */
#include "management/telas/URelPerformance_VendedorXCliente_6meses.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

namespace {

// Indexed by month number less one: March is 3, so entry 2, "MAR".
const char* const kRotulosMes[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};

QDateEdit* seletorData(QWidget* pai, const QString& nome)
{
    auto* edit = new QDateEdit(pai);
    edit->setObjectName(nome);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

}  // namespace

TFRelPerformance_VendedorXCliente_6meses::TFRelPerformance_VendedorXCliente_6meses(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelPerformance_VendedorXCliente_6meses"),
                                QStringLiteral("Performance Vendedor X Cliente"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataInicial"), QStringLiteral("Data Inicial")), m_linha, 1);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataFinal"), QStringLiteral("Data Final")), m_linha, 2);
    ++m_linha;
    const QList<Mes> meses = MesesAte(QDate::currentDate());
    // MesesAte returns exactly six ranges, matching the arrays MesI and MesF. Indexes start at 0
    // while object names and labels start at 1.
    for (int n = 0; n < 6; ++n) {
        MesI[n] = seletorData(this, QStringLiteral("Mes%1_I").arg(n + 1));
        MesF[n] = seletorData(this, QStringLiteral("Mes%1_F").arg(n + 1));
        MesI[n]->setDate(meses[n].first);
        MesF[n]->setDate(meses[n].second);
        m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Mes%1").arg(n + 1), QStringLiteral("%1o. Mês").arg(n + 1)),
                           m_linha, 0);
        m_grade->addWidget(MesI[n], m_linha, 1);
        m_grade->addWidget(MesF[n], m_linha, 2);
        ++m_linha;
    }
    Edt_Codigo = new QLineEdit(this);
    Edt_Codigo->setObjectName(QStringLiteral("Edt_Codigo"));
    Edt_Codigo->setReadOnly(true);
    Edt_Nome = new QLineEdit(this);
    Edt_Nome->setObjectName(QStringLiteral("Edt_Nome"));
    Edt_Nome->setReadOnly(true);
    SB_PesqGrupoCliente = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoCliente"), QStringLiteral("Pesquisa Grupo Cliente"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_Codigo);
    linha->addWidget(SB_PesqGrupoCliente);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Vendedor"), QStringLiteral("Vendedor")), m_linha, 0);
    m_grade->addLayout(linha, m_linha, 1);
    m_grade->addWidget(Edt_Nome, m_linha++, 2);
    criaBotoes();
    AoClicar(SB_PesqGrupoCliente, this, [this] { SB_PesqGrupoClienteClick(); });
}

QList<TFRelPerformance_VendedorXCliente_6meses::Mes> TFRelPerformance_VendedorXCliente_6meses::MesesAte(const QDate& hoje)
{
    // Counting from day 1 keeps addMonths from shortening the date: 31 March less one month would
    // land on the last day of February.
    const QDate atual(hoje.year(), hoje.month(), 1);
    QList<Mes> meses;
    // Counts down so that the oldest month comes first. For 15/03/2024 the list runs from
    // 01/10/2023 to 31/03/2024. Each end is the day before the next month starts, which gives
    // 29/02/2024 in a leap year.
    for (int atras = 5; atras >= 0; --atras) {
        const QDate inicio = atual.addMonths(-atras);
        meses.append({inicio, inicio.addMonths(1).addDays(-1)});
    }
    return meses;
}

QList<TFRelPerformance_VendedorXCliente_6meses::Mes> TFRelPerformance_VendedorXCliente_6meses::Meses() const
{
    QList<Mes> meses;
    for (int n = 0; n < 6; ++n)
        meses.append({MesI[n]->date(), MesF[n]->date()});
    return meses;
}

// Only the start of each range reaches the address: one starting on 01/10/2023 in first place
// becomes "&MES1=OUT2023". That start must be a valid date, since month() of an invalid QDate is 0
// and would index before the label array.
QString TFRelPerformance_VendedorXCliente_6meses::Endereco(const QList<Mes>& meses, const QString& vendedor,
                                                           const QString& sessao)
{
    QString endereco = UrlRelatorios + QStringLiteral("cgiisapi/zoveveva.dll/") +
                       QStringLiteral("zoveveva?rpt=Performance_VendedorXCliente_Apuracao_6Meses");
    for (int n = 0; n < meses.size(); ++n)
        endereco += QStringLiteral("&MES%1=").arg(n + 1) + QString::fromLatin1(kRotulosMes[meses[n].first.month() - 1]) +
                    QString::number(meses[n].first.year());
    // Without a seller the selection is left out altogether, which covers all sellers.
    if (!vendedor.isEmpty())
        endereco += QStringLiteral("&Selection{VENDEDORXCLIENTE.COD_VENDEDOR} = ") + vendedor;
    return endereco + QStringLiteral("&filetype=RPT&session=") + CodificaUrl(sessao);
}

void TFRelPerformance_VendedorXCliente_6meses::SB_PesqGrupoClienteClick()
{
    // Code and name change together; an empty search result clears both.
    Edt_Codigo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesVendedor")).trimmed());
    Edt_Nome->setText(Edt_Codigo->text().isEmpty() ? QString() : RetornoPesquisa2.trimmed());
}

void TFRelPerformance_VendedorXCliente_6meses::ImprimirClick()
{
    korv::ui::BusyCursor ampulheta;
    const QString sessao = SessaoWebUsuario();
    // Both database calls and the address need the session, so nothing is run without one.
    if (sessao.isEmpty()) {
        MensagemSistema(this, QStringLiteral("A sessão web não pôde ser aberta."), MB_OK | MB_ICONERROR);
        return;
    }
    // Read once, so the database calls and the page address work on the same ranges.
    const QList<Mes> meses = Meses();
    // This call receives only the overall span, from the start of the first range to the end of
    // the sixth.
    ConsultaValor(QStringLiteral("select dbo.stored_cria_tabela_vendedorxcliente_6meses(:s, :i, :f)"),
                  {sessao, meses.first().first, meses.last().second});
    // Thirteen values in the order of the placeholders below: the session, then start and end of
    // each month. Ends are set to 23:59:59 so that the last day counts in full.
    QVariantList datas{sessao};
    for (const Mes& mes : meses)
        datas << QDateTime(mes.first, QTime(0, 0)) << QDateTime(mes.second, QTime(23, 59, 59));
    ConsultaValor(QStringLiteral("select dbo.stored_cria_tab_rel_clientexvendedor_6meses(:s, :m1i, :m1f, :m2i, :m2f, :m3i, "
                                 ":m3f, :m4i, :m4f, :m5i, :m5f, :m6i, :m6f)"),
                  datas);
    // Opened last, because the page shows the rows prepared under this session.
    AbrePaginaWeb(windowTitle(), Endereco(meses, Edt_Codigo->text().trimmed(), sessao));
}
