-- The database checks of the NF rows of a dispatch note being saved. The save writes every row
-- into the session's pg_temp.nota_despacho_notafiscal and asks dbo.stored_nota_despacho_notafiscal_consiste
-- about each; then dbo.stored_verifica_nf_nd looks at the rows together. An empty answer accepts.

-- Empties (creating it when missing) the session's table of the NF rows being checked.
create function dbo.prepara_nf_consiste_nd()
returns void
language plpgsql as $$
begin
  drop table if exists pg_temp.nota_despacho_notafiscal;
  create temp table nota_despacho_notafiscal (
    cod_grupoempresa   integer,
    numero_nd          integer,
    numero_notafiscal  varchar(20),
    valor_notafiscal   numeric(19,4),
    cd_danfe           varchar(44)
  );
end;
$$;

-- Whether a 44-digit NF-e access key carries the right check digit (its last digit; the same
-- modulo-11 digit as a CT-e key's, dbo.digito_chave_cte).
create function dbo.chave_acesso_nfe_valida(chave varchar)
returns boolean
language plpgsql stable as $$
begin
  if chave is null or chave !~ '^[0-9]{44}$' then
    return false;
  end if;
  return substr(chave, 44, 1)::integer = dbo.digito_chave_cte(left(chave, 43));
end;
$$;

-- One NF row of the note being saved: a negative value, or an access key that is not a valid
-- NF-e key, refuses the save with the row's number in the message.
create function dbo.stored_nota_despacho_notafiscal_consiste(
  cod_grupoempresa integer, numero_nd integer, numero_notafiscal varchar, valor_notafiscal numeric,
  cnpj_pagador varchar, cnpj_remetente varchar, cnpj_destinatario varchar, preemissao varchar,
  conteudo varchar, tp_acao varchar, tp_complemento varchar, cd_chaveacesso varchar, status_carga varchar,
  serie_nf varchar)
returns varchar
language plpgsql stable as $$
begin
  if valor_notafiscal < 0 then
    return format('Valor da Nota Fiscal %s inválido!', btrim(numero_notafiscal));
  end if;
  if coalesce(btrim(cd_chaveacesso), '') <> '' and not dbo.chave_acesso_nfe_valida(btrim(cd_chaveacesso)) then
    return format('Chave de Acesso da Nota Fiscal %s inválida!', btrim(numero_notafiscal));
  end if;
  return '';
end;
$$;

-- The NF rows of the note being saved, together: one access key given on two rows refuses the
-- save.
create function dbo.stored_verifica_nf_nd()
returns varchar
language plpgsql volatile as $$
declare
  repetida varchar;
begin
  if to_regclass('pg_temp.nota_despacho_notafiscal') is null then
    return '';
  end if;
  select n.cd_danfe into repetida
    from pg_temp.nota_despacho_notafiscal n
   where coalesce(btrim(n.cd_danfe), '') <> ''
   group by n.cd_danfe
  having count(*) > 1
   order by n.cd_danfe
   limit 1;
  if repetida is not null then
    return format('A Chave de Acesso %s foi informada em mais de uma Nota Fiscal desta ND!', btrim(repetida));
  end if;
  return '';
end;
$$;
