#pragma once

// A small two-key table and its record procedure, as the screens' tables have them: the
// procedure logs every call (action, origin, the reason in the session) and gives new rows the
// next code of their group, whatever code was typed. Its group parameter is declared shorter
// than the column, and its description shorter still, so that cuts show.
#include <QString>

namespace cadtest {

inline const char* const TabelaTarifa = R"(
create table dbo.kt_tarifa (
  grupo        varchar(3) not null,
  codigo       integer not null,
  descricao    varchar(40) not null,
  observacao   text,
  valor        numeric(19,4),
  dt_inclusao  timestamp,
  primary key (grupo, codigo)
);
create table dbo.kt_log (acao varchar(1), acao_web varchar(1), motivo varchar(500));
)";

inline const char* const ProcedimentoTarifa = R"(
create function dbo.stored_iae_kt_tarifa(tipo varchar(1), grupo varchar(2), codigo integer,
    descricao varchar(10), observacao text, valor numeric, dt_inclusao timestamp,
    acao_web varchar(1), session varchar(40), out ret_grupo varchar(3), out ret_codigo integer)
language plpgsql as $$
declare
  novo integer := stored_iae_kt_tarifa.codigo;
begin
  insert into dbo.kt_log values (stored_iae_kt_tarifa.tipo, stored_iae_kt_tarifa.acao_web,
                                 (select u.observacao from pg_temp.usuario u limit 1));
  if stored_iae_kt_tarifa.descricao = 'ERRO' then
    raise exception 'Descrição recusada pelo cadastro.';
  end if;
  if stored_iae_kt_tarifa.tipo = 'I' then
    select coalesce(max(t.codigo), 0) + 1 into novo from dbo.kt_tarifa t where t.grupo = stored_iae_kt_tarifa.grupo;
    insert into dbo.kt_tarifa values (stored_iae_kt_tarifa.grupo, novo, stored_iae_kt_tarifa.descricao,
                                      stored_iae_kt_tarifa.observacao, stored_iae_kt_tarifa.valor,
                                      stored_iae_kt_tarifa.dt_inclusao);
  elsif stored_iae_kt_tarifa.tipo = 'A' then
    update dbo.kt_tarifa t set descricao = stored_iae_kt_tarifa.descricao, valor = stored_iae_kt_tarifa.valor
     where t.grupo = stored_iae_kt_tarifa.grupo and t.codigo = stored_iae_kt_tarifa.codigo;
  elsif stored_iae_kt_tarifa.tipo = 'E' then
    delete from dbo.kt_tarifa t where t.grupo = stored_iae_kt_tarifa.grupo and t.codigo = stored_iae_kt_tarifa.codigo;
  end if;
  ret_grupo := stored_iae_kt_tarifa.grupo;
  ret_codigo := novo;
end;
$$;
)";

inline const char* const SqlTarifa =
    "select grupo, codigo, descricao, observacao, valor, dt_inclusao from dbo.kt_tarifa "
    "where grupo = :grupo and codigo = :codigo";

}  // namespace cadtest
