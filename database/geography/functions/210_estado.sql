-- Record procedures (written from the tables) and change logs of the states and of their ICMS
-- rates.

-- Checks and normalises a state before it is written: the key in capitals and given, kept once,
-- a change or delete only of a state that exists, the description given, blank texts null,
-- substitution "N" and the CT-e switches off unless said.
create function dbo.valida_estado(tipo varchar, linha dbo.estado)
returns dbo.estado
language plpgsql as $$
declare
  existe boolean;
begin
  linha.sigla := upper(btrim(linha.sigla));
  if coalesce(linha.sigla, '') = '' then
    raise exception 'Sigla do Estado não informada.';
  end if;
  existe := exists (select 1 from dbo.estado e where e.sigla = linha.sigla);
  if tipo in ('A', 'E') and not existe then
    raise exception 'Estado % não cadastrado.', linha.sigla;
  end if;
  if tipo = 'E' then
    return linha;
  end if;
  linha.descricao := btrim(linha.descricao);
  if coalesce(linha.descricao, '') = '' then
    raise exception 'Descrição do Estado não informada.';
  end if;
  if tipo = 'I' and existe then
    raise exception 'Estado % já cadastrado.', linha.sigla;
  end if;
  linha.subst_tributaria := coalesce(nullif(upper(btrim(linha.subst_tributaria)), ''), 'N');
  linha.decreto := nullif(btrim(linha.decreto), '');
  linha.decreto_ambos_contribuintes := nullif(btrim(linha.decreto_ambos_contribuintes), '');
  linha.tp_sefaz := coalesce(linha.tp_sefaz, false);
  linha.tp_tomador_define_isencao := coalesce(linha.tp_tomador_define_isencao, false);
  linha.tp_modal_cte := nullif(btrim(linha.tp_modal_cte), '');
  return linha;
end;
$$;

do $$ begin perform dbo.cria_stored_iae('dbo.estado', 'retornasig', 'Estado'); end $$;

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
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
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
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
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
