-- Record procedures of the airport codes, their exceptions by competence code and their BIN
-- codes per stock location (these two written from their tables), and the change log of the
-- airport codes.

create function dbo.stored_iae_siglaaerea(
  tipo varchar(1), sigla varchar(3), nome varchar(50), cod_grupoempresa integer, sac_oper varchar(10),
  sig_competencia varchar(3), cod_cidade integer, inout retornasig varchar(3),
  confrete_rodoviario_unico boolean, tp_inativo boolean, dt_vigencia timestamp,
  prz_redespacho integer default null)
language plpgsql as $$
declare
  linha dbo.siglaaerea;
begin
  linha.sigla := upper(btrim(stored_iae_siglaaerea.sigla));
  if coalesce(linha.sigla, '') = '' then
    raise exception 'Sigla Aérea não informada.';
  end if;
  retornasig := linha.sigla;
  if stored_iae_siglaaerea.tipo = 'E' then
    delete from dbo.siglaaerea s where s.sigla = linha.sigla;
    if not found then
      raise exception 'Sigla Aérea % não cadastrada.', linha.sigla;
    end if;
    return;
  end if;

  linha.nome := btrim(stored_iae_siglaaerea.nome);
  linha.cod_grupoempresa := stored_iae_siglaaerea.cod_grupoempresa;
  linha.sac_oper := nullif(btrim(stored_iae_siglaaerea.sac_oper), '');
  linha.sig_competencia := nullif(upper(btrim(stored_iae_siglaaerea.sig_competencia)), '');
  linha.cod_cidade := stored_iae_siglaaerea.cod_cidade;
  linha.prz_redespacho := stored_iae_siglaaerea.prz_redespacho;
  linha.dt_vigencia := stored_iae_siglaaerea.dt_vigencia;
  linha.tp_inativo := coalesce(stored_iae_siglaaerea.tp_inativo, false);
  linha.confrete_rodoviario_unico := coalesce(stored_iae_siglaaerea.confrete_rodoviario_unico, false);
  linha.confrete_somente_com_valor := false;
  linha.usuario := left(dbo.getusuariosessao(), 15);
  linha.dt_alteracao := localtimestamp;

  if coalesce(linha.nome, '') = '' then
    raise exception 'Nome da Sigla Aérea não informado.';
  end if;
  if linha.cod_cidade is null then
    raise exception 'Informe a cidade vinculada à sigla aérea!';
  end if;
  if not exists (select 1 from dbo.grupoempresa g where g.codigo = linha.cod_grupoempresa) then
    raise exception 'Grupo de Empresa não Existe.';
  end if;
  if linha.sig_competencia is not null and linha.sig_competencia <> linha.sigla
     and not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_competencia) then
    raise exception 'Sigla de Competência % não Existe.', linha.sig_competencia;
  end if;

  if stored_iae_siglaaerea.tipo = 'I' then
    if exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sigla) then
      raise exception 'Sigla Aérea % já cadastrada.', linha.sigla;
    end if;
    insert into dbo.siglaaerea select linha.*;
  elsif stored_iae_siglaaerea.tipo = 'A' then
    update dbo.siglaaerea s
       set nome = linha.nome, cod_grupoempresa = linha.cod_grupoempresa, sac_oper = linha.sac_oper,
           sig_competencia = linha.sig_competencia, cod_cidade = linha.cod_cidade,
           prz_redespacho = linha.prz_redespacho, dt_vigencia = linha.dt_vigencia,
           tp_inativo = linha.tp_inativo, confrete_rodoviario_unico = linha.confrete_rodoviario_unico,
           usuario = linha.usuario, dt_alteracao = linha.dt_alteracao
     where s.sigla = linha.sigla;
    if not found then
      raise exception 'Sigla Aérea % não cadastrada.', linha.sigla;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_siglaaerea.tipo;
  end if;
end;
$$;

create function dbo.trg_siglaaerea_hist()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  linha dbo.siglaaerea;
  acao varchar(255) := dbo.acaohistorico(tg_op);
begin
  linha := case when tg_op = 'DELETE' then old else new end;
  insert into dbo.siglaaerea_hist (sigla, nome, cod_grupoempresa, sac_oper, sig_competencia, cod_cidade,
                                   usuario, dt_alteracao, prz_redespacho, confrete_somente_com_valor,
                                   usuario_alteracao, acao)
  values (linha.sigla, linha.nome, linha.cod_grupoempresa, linha.sac_oper, linha.sig_competencia,
          linha.cod_cidade, linha.usuario, linha.dt_alteracao, linha.prz_redespacho,
          linha.confrete_somente_com_valor, left(dbo.getusuariosessao(), 15), acao);
  return null;
end;
$$;

create trigger siglaaerea_hist after insert or update or delete on dbo.siglaaerea
  for each row execute function dbo.trg_siglaaerea_hist();

create function dbo.gethist_siglaaerea(sigla varchar(3))
returns setof dbo.siglaaerea_hist
language sql stable as $$
  select * from dbo.siglaaerea_hist h where h.sigla = upper(btrim($1)) order by h.seq
$$;

-- Checks and normalises an exception by competence code of an airport code before it is
-- written: codes in capitals, the competence code given and existing, kept once per airport
-- code, a delete only of one that exists; a new one takes the session's user, a changed one
-- keeps who included it and when.
create function dbo.valida_siglaaerea_excecao_competencia(tipo varchar, linha dbo.siglaaerea_excecao_competencia)
returns dbo.siglaaerea_excecao_competencia
language plpgsql as $$
begin
  linha.sigla := upper(btrim(linha.sigla));
  linha.sig_competencia := upper(btrim(linha.sig_competencia));
  if tipo = 'E' then
    if not exists (select 1 from dbo.siglaaerea_excecao_competencia x where x.seq = linha.seq) then
      raise exception 'Exceção de competência % não cadastrada para a Sigla Aérea %.', linha.sig_competencia,
        linha.sigla;
    end if;
    return linha;
  end if;
  if coalesce(linha.sig_competencia, '') = '' then
    raise exception 'Informe a Sigla de Competência.';
  end if;
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_competencia) then
    raise exception 'Sigla Aérea não Existe.';
  end if;
  if exists (select 1 from dbo.siglaaerea_excecao_competencia x
              where x.sigla = linha.sigla and x.sig_competencia = linha.sig_competencia
                and x.seq is distinct from linha.seq) then
    raise exception 'Exceção % já cadastrada para %.', linha.sig_competencia, linha.sigla;
  end if;
  if tipo = 'I' then
    linha.usua_inclusao := left(dbo.getusuariosessao(), 15);
    linha.dt_inclusao := null;
  else
    select x.usua_inclusao, x.dt_inclusao into linha.usua_inclusao, linha.dt_inclusao
      from dbo.siglaaerea_excecao_competencia x where x.seq = linha.seq;
  end if;
  return linha;
end;
$$;

do $$ begin perform dbo.cria_stored_iae('dbo.siglaaerea_excecao_competencia', 'retornaseq', 'Exceção de competência'); end $$;

-- Checks and normalises the BIN code of an airport code at a stock location before it is
-- written: one per location, of a saved airport code and an existing location; a new one takes
-- the session's user, a changed one keeps who included it and when.
create function dbo.valida_siglaaerea_bin(tipo varchar, linha dbo.siglaaerea_bin)
returns dbo.siglaaerea_bin
language plpgsql as $$
declare
  existe boolean;
begin
  linha.sigla := upper(btrim(linha.sigla));
  linha.cd_bin := upper(btrim(linha.cd_bin));
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sigla) then
    raise exception 'Grave a Sigla Aérea antes de informar os BIN.';
  end if;
  if linha.id_local is null then
    raise exception 'Informe o Local.';
  end if;
  existe := exists (select 1 from dbo.siglaaerea_bin b where b.sigla = linha.sigla and b.id_local = linha.id_local);
  if tipo in ('A', 'E') and not existe then
    raise exception 'BIN não localizado para este Local.';
  end if;
  if tipo = 'E' then
    return linha;
  end if;
  if coalesce(linha.cd_bin, '') = '' then
    raise exception 'Informe o código BIN.';
  end if;
  if not exists (select 1 from dbo.local l where l.id_local = linha.id_local) then
    raise exception 'Local não cadastrado.';
  end if;
  if tipo = 'I' then
    if existe then
      raise exception 'Já existe BIN cadastrado para este Local nesta Sigla Aérea.';
    end if;
    linha.usua_inclusao := left(dbo.getusuariosessao(), 15);
    linha.dt_inclusao := null;
  else
    select b.usua_inclusao, b.dt_inclusao into linha.usua_inclusao, linha.dt_inclusao
      from dbo.siglaaerea_bin b where b.sigla = linha.sigla and b.id_local = linha.id_local;
  end if;
  return linha;
end;
$$;

do $$ begin perform dbo.cria_stored_iae('dbo.siglaaerea_bin', 'retornasig', 'BIN da Sigla Aérea'); end $$;

-- Stock-location types: the code is typed by the user; a new type without one takes the next.
create function dbo.stored_iae_local_tipo(tipo varchar(1), id_tp_local integer, ds_tp_local varchar(100),
                                          cd_tp_local_vinculo varchar(1), out ret_id_tp_local integer)
language plpgsql as $$
declare
  codigo integer := stored_iae_local_tipo.id_tp_local;
  vinculo varchar(1) := nullif(upper(btrim(stored_iae_local_tipo.cd_tp_local_vinculo)), '');
begin
  if stored_iae_local_tipo.tipo = 'E' then
    delete from dbo.local_tipo t where t.id_tp_local = codigo;
    if not found then
      raise exception 'Tipo de Local % não cadastrado.', codigo;
    end if;
  elsif stored_iae_local_tipo.tipo = 'I' then
    if codigo is null then
      select coalesce(max(t.id_tp_local), 0) + 1 into codigo from dbo.local_tipo t;
    elsif exists (select 1 from dbo.local_tipo t where t.id_tp_local = codigo) then
      raise exception 'Tipo de Local % já cadastrado.', codigo;
    end if;
    insert into dbo.local_tipo (id_tp_local, ds_tp_local, cd_tp_local_vinculo)
    values (codigo, btrim(stored_iae_local_tipo.ds_tp_local), vinculo);
  elsif stored_iae_local_tipo.tipo = 'A' then
    update dbo.local_tipo t
       set ds_tp_local = btrim(stored_iae_local_tipo.ds_tp_local), cd_tp_local_vinculo = vinculo
     where t.id_tp_local = codigo;
    if not found then
      raise exception 'Tipo de Local % não cadastrado.', codigo;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_local_tipo.tipo;
  end if;
  ret_id_tp_local := codigo;
end;
$$;

create function dbo.stored_iae_local(tipo varchar(1), id_local integer, ds_local varchar(100),
                                     id_tp_local integer, out ret_id_local integer)
language plpgsql as $$
declare
  codigo integer := stored_iae_local.id_local;
begin
  if stored_iae_local.tipo = 'E' then
    delete from dbo.local l where l.id_local = codigo;
    if not found then
      raise exception 'Local % não cadastrado.', codigo;
    end if;
  elsif stored_iae_local.tipo = 'I' then
    insert into dbo.local as l (ds_local, id_tp_local)
    values (btrim(stored_iae_local.ds_local), stored_iae_local.id_tp_local)
    returning l.id_local into codigo;
  elsif stored_iae_local.tipo = 'A' then
    update dbo.local l
       set ds_local = btrim(stored_iae_local.ds_local), id_tp_local = stored_iae_local.id_tp_local
     where l.id_local = codigo;
    if not found then
      raise exception 'Local % não cadastrado.', codigo;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_local.tipo;
  end if;
  ret_id_local := codigo;
end;
$$;
