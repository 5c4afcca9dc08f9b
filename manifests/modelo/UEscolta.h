#pragma once

// An escort's dispatch notes and operations, without widgets: the list of the notes it covers
// and their totals, adding and removing notes (one by one or every note of an AWB), the
// settlement and the cancellation. The database decides what an escort's status allows; its
// refusals reach the caller as errors.

#include <QString>

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

class TEscolta {
public:
    explicit TEscolta(korv::db::Connection* conexao);

    // The escort of this business key; 0 when there is none.
    int idDaEscolta(const QString& codigo, const QString& empresa) const;
    // Reopens the list of notes (QryEscoltaXND) and its totals (QryTotais) for the escort.
    void abreNotas(const QString& codigo, const QString& empresa);
    void fechaNotas();

    void incluiNd(const QString& codigo, const QString& empresa, int grupo, int nd);
    void excluiNd(int idLinha, const QString& codigo, const QString& empresa, int grupo, int nd);
    void incluiNdsAwb(const QString& codigo, const QString& empresa, const QString& awb, const QString& transportadora);
    void liquida(int id);
    void cancela(int id, const QString& codigo);

    korv::db::Dataset* QryEscoltaXND;
    korv::db::Dataset* QryTotais;

private:
    korv::db::Connection* m_conexao;
};
