-- Record procedures and change logs of the states and of their ICMS rates.

create function dbo.stored_iae_estado(
  tipo varchar(1), sigla varchar(2), descricao varchar(50), subst_tributaria varchar(1),
  decreto varchar(80), nc_base numeric, nc_aliquota numeric, nc_redutor numeric,
  ou_base_aerea numeric, ou_aliquota_aerea numeric, ou_redutor_aerea numeric,
  ou_base_rod numeric, ou_aliquota_rod numeric, ou_redutor_rod numeric,
  inout retornasig varchar(3), decreto_ambos_contribuintes varchar(80), cd_serie_ibge smallint,
  tp_sefaz boolean, tp_tomador_define_isencao boolean, tp_modal_cte varchar(2))
language plpgsql as $$
declare
  linha dbo.estado;
begin
  linha.sigla := upper(btrim(stored_iae_estado.sigla));
  if coalesce(linha.sigla, '') = '' then
    raise exception 'Sigla do Estado não informada.';
  end if;
  retornasig := linha.sigla;
  if stored_iae_estado.tipo = 'E' then
    delete from dbo.estado e where e.sigla = linha.sigla;
    if not found then
      raise exception 'Estado % não cadastrado.', linha.sigla;
    end if;
    return;
  end if;

  linha.descricao := btrim(stored_iae_estado.descricao);
  if coalesce(linha.descricao, '') = '' then
    raise exception 'Descrição do Estado não informada.';
  end if;
  linha.subst_tributaria := coalesce(nullif(upper(btrim(stored_iae_estado.subst_tributaria)), ''), 'N');
  linha.decreto := nullif(btrim(stored_iae_estado.decreto), '');
  linha.decreto_ambos_contribuintes := nullif(btrim(stored_iae_estado.decreto_ambos_contribuintes), '');
  linha.nc_base := coalesce(stored_iae_estado.nc_base, 0);
  linha.nc_aliquota := coalesce(stored_iae_estado.nc_aliquota, 0);
  linha.nc_redutor := coalesce(stored_iae_estado.nc_redutor, 0);
  linha.ou_base_aerea := coalesce(stored_iae_estado.ou_base_aerea, 0);
  linha.ou_aliquota_aerea := coalesce(stored_iae_estado.ou_aliquota_aerea, 0);
  linha.ou_redutor_aerea := coalesce(stored_iae_estado.ou_redutor_aerea, 0);
  linha.ou_base_rod := coalesce(stored_iae_estado.ou_base_rod, 0);
  linha.ou_aliquota_rod := coalesce(stored_iae_estado.ou_aliquota_rod, 0);
  linha.ou_redutor_rod := coalesce(stored_iae_estado.ou_redutor_rod, 0);
  linha.cd_serie_ibge := stored_iae_estado.cd_serie_ibge;
  linha.tp_sefaz := coalesce(stored_iae_estado.tp_sefaz, false);
  linha.tp_tomador_define_isencao := coalesce(stored_iae_estado.tp_tomador_define_isencao, false);
  linha.tp_modal_cte := nullif(btrim(stored_iae_estado.tp_modal_cte), '');

  if stored_iae_estado.tipo = 'I' then
    if exists (select 1 from dbo.estado e where e.sigla = linha.sigla) then
      raise exception 'Estado % já cadastrado.', linha.sigla;
    end if;
    insert into dbo.estado select linha.*;
  elsif stored_iae_estado.tipo = 'A' then
    update dbo.estado e
       set descricao = linha.descricao, subst_tributaria = linha.subst_tributaria,
           decreto = linha.decreto, decreto_ambos_contribuintes = linha.decreto_ambos_contribuintes,
           nc_base = linha.nc_base, nc_aliquota = linha.nc_aliquota, nc_redutor = linha.nc_redutor,
           ou_base_aerea = linha.ou_base_aerea, ou_aliquota_aerea = linha.ou_aliquota_aerea,
           ou_redutor_aerea = linha.ou_redutor_aerea, ou_base_rod = linha.ou_base_rod,
           ou_aliquota_rod = linha.ou_aliquota_rod, ou_redutor_rod = linha.ou_redutor_rod,
           cd_serie_ibge = linha.cd_serie_ibge, tp_sefaz = linha.tp_sefaz,
           tp_tomador_define_isencao = linha.tp_tomador_define_isencao, tp_modal_cte = linha.tp_modal_cte
     where e.sigla = linha.sigla;
    if not found then
      raise exception 'Estado % não cadastrado.', linha.sigla;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_estado.tipo;
  end if;
end;
$$;

-- Checks and normalises an ICMS row (origin and destination state, rates of air and road) before
-- it is written: both states in capitals, the destination an existing state, a pair kept once,
-- a change or delete only of a pair that exists, blank comments null, CT-e not allowed unless
-- said (a new row's rates not given take the table's 0).
create function dbo.valida_estado_icms(tipo varchar, linha dbo.estado_icms)
returns dbo.estado_icms
language plpgsql as $$
declare
  existe boolean;
begin
  linha.sig_estado := upper(btrim(linha.sig_estado));
  linha.sig_estado_dest := upper(btrim(linha.sig_estado_dest));
  if coalesce(linha.sig_estado, '') = '' or coalesce(linha.sig_estado_dest, '') = '' then
    raise exception 'Estado de origem e de destino devem ser informados.';
  end if;
  existe := exists (select 1 from dbo.estado_icms i
                     where i.sig_estado = linha.sig_estado and i.sig_estado_dest = linha.sig_estado_dest);
  if tipo in ('A', 'E') and not existe then
    raise exception 'ICMS de % para % não cadastrado.', linha.sig_estado, linha.sig_estado_dest;
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.estado e where e.sigla = linha.sig_estado_dest) then
      raise exception 'Sigla Estado não Existe.';
    end if;
    if existe then
      raise exception 'ICMS de % para % já cadastrado.', linha.sig_estado, linha.sig_estado_dest;
    end if;
  end if;
  linha.com_fiscal := nullif(btrim(linha.com_fiscal), '');
  linha.com_fiscal_aereo := nullif(btrim(linha.com_fiscal_aereo), '');
  linha.permite_cte := coalesce(linha.permite_cte, false);
  return linha;
end;
$$;

do $$ begin perform dbo.cria_stored_iae('dbo.estado_icms', 'retornasig', 'ICMS do Estado'); end $$;

-- Change logs, written by triggers with the session's user.
create function dbo.trg_estado_hist()
returns trigger
language plpgsql as $$
declare
  linha dbo.estado;
  acao varchar(255) := dbo.acaohistorico(tg_op);
begin
  linha := case when tg_op = 'DELETE' then old else new end;
  insert into dbo.estado_hist (sigla, descricao, subst_tributaria, decreto, decreto_ambos_contribuintes,
                               nc_aliquota, nc_redutor, nc_base, ou_aliquota_aerea, ou_redutor_aerea,
                               ou_base_aerea, ou_aliquota_rod, ou_redutor_rod, ou_base_rod, id_regiao,
                               cd_serie_ibge, tp_sefaz, tp_modal_cte, tp_tomador_define_isencao,
                               usuario_alteracao, acao)
  values (linha.sigla, linha.descricao, linha.subst_tributaria, linha.decreto,
          linha.decreto_ambos_contribuintes, linha.nc_aliquota, linha.nc_redutor, linha.nc_base,
          linha.ou_aliquota_aerea, linha.ou_redutor_aerea, linha.ou_base_aerea, linha.ou_aliquota_rod,
          linha.ou_redutor_rod, linha.ou_base_rod, linha.id_regiao, linha.cd_serie_ibge, linha.tp_sefaz,
          linha.tp_modal_cte, linha.tp_tomador_define_isencao, left(dbo.getusuariosessao(), 10), acao);
  return null;
end;
$$;

create trigger estado_hist after insert or update or delete on dbo.estado
  for each row execute function dbo.trg_estado_hist();

create function dbo.trg_estado_icms_hist()
returns trigger
language plpgsql as $$
declare
  linha dbo.estado_icms;
  acao varchar(255) := dbo.acaohistorico(tg_op);
begin
  linha := case when tg_op = 'DELETE' then old else new end;
  insert into dbo.estado_icms_hist (sig_estado, sig_estado_dest, aliquota_aerea, redutor_aerea, base_aerea,
                                    nc_aliquota_aerea, aliquota_rod, redutor_rod, base_rod, nc_aliquota_rod,
                                    com_fiscal, com_fiscal_aereo, permite_cte, usuario_ateracao, acao)
  values (linha.sig_estado, linha.sig_estado_dest, linha.aliquota_aerea, linha.redutor_aerea,
          linha.base_aerea, linha.nc_aliquota_aerea, linha.aliquota_rod, linha.redutor_rod, linha.base_rod,
          linha.nc_aliquota_rod, linha.com_fiscal, linha.com_fiscal_aereo, linha.permite_cte,
          left(dbo.getusuariosessao(), 10), acao);
  return null;
end;
$$;

create trigger estado_icms_hist after insert or update or delete on dbo.estado_icms
  for each row execute function dbo.trg_estado_icms_hist();

create function dbo.gethist_estado(sigla varchar(2))
returns setof dbo.estado_hist
language sql stable as $$
  select * from dbo.estado_hist h where h.sigla = upper(btrim($1)) order by h.seq
$$;

create function dbo.gethist_estado_icms(sig_estado varchar(2), sig_estado_dest varchar(2))
returns setof dbo.estado_icms_hist
language sql stable as $$
  select * from dbo.estado_icms_hist h
   where h.sig_estado = upper(btrim($1)) and h.sig_estado_dest = upper(btrim($2))
   order by h.seq
$$;
