-- Record procedures of the airport codes, their exceptions by competence code and their BIN
-- codes per stock location, and the change log of the airport codes.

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
language plpgsql as $$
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

-- Tipo "I" adds the competence code to the airport code's exceptions, "E" removes it; seq (the
-- row the screen had selected) is not needed to find either.
create function dbo.stored_iae_siglaaerea_excecao_competencia(tipo varchar(1), seq integer, sigla varchar(3),
                                                              sig_competencia varchar(3))
returns void
language plpgsql as $$
declare
  codigo varchar(3) := upper(btrim(stored_iae_siglaaerea_excecao_competencia.sigla));
  competencia varchar(3) := upper(btrim(stored_iae_siglaaerea_excecao_competencia.sig_competencia));
begin
  if coalesce(competencia, '') = '' then
    raise exception 'Informe a Sigla de Competência.';
  end if;
  if stored_iae_siglaaerea_excecao_competencia.tipo = 'I' then
    if not exists (select 1 from dbo.siglaaerea s where s.sigla = competencia) then
      raise exception 'Sigla Aérea não Existe.';
    end if;
    if exists (select 1 from dbo.siglaaerea_excecao_competencia x
                where x.sigla = codigo and x.sig_competencia = competencia) then
      raise exception 'Exceção % já cadastrada para %.', competencia, codigo;
    end if;
    insert into dbo.siglaaerea_excecao_competencia (sigla, sig_competencia, usua_inclusao)
    values (codigo, competencia, left(dbo.getusuariosessao(), 15));
  elsif stored_iae_siglaaerea_excecao_competencia.tipo = 'E' then
    delete from dbo.siglaaerea_excecao_competencia x
     where x.sigla = codigo and x.sig_competencia = competencia;
    if not found then
      raise exception 'Exceção de competência % não cadastrada para a Sigla Aérea %.', competencia, codigo;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_siglaaerea_excecao_competencia.tipo;
  end if;
end;
$$;

-- BIN code of an airport code at a stock location: one per location. Refusals come back in
-- ret_msg, which is empty when all went well.
create function dbo.stored_iae_siglaaerea_bin(tipo varchar(1), sigla varchar(3), id_local integer,
                                              cd_bin varchar(10), out ret_id_local integer,
                                              out ret_msg varchar(255))
language plpgsql as $$
declare
  codigo varchar(3) := upper(btrim(stored_iae_siglaaerea_bin.sigla));
  bin varchar(10) := upper(btrim(stored_iae_siglaaerea_bin.cd_bin));
  lugar integer := stored_iae_siglaaerea_bin.id_local;
begin
  ret_id_local := lugar;
  ret_msg := '';
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = codigo) then
    ret_msg := 'Grave a Sigla Aérea antes de informar os BIN.';
  elsif lugar is null then
    ret_msg := 'Informe o Local.';
  elsif stored_iae_siglaaerea_bin.tipo = 'I' then
    if coalesce(bin, '') = '' then
      ret_msg := 'Informe o código BIN.';
    elsif not exists (select 1 from dbo.local l where l.id_local = lugar) then
      ret_msg := 'Local não cadastrado.';
    elsif exists (select 1 from dbo.siglaaerea_bin b where b.sigla = codigo and b.id_local = lugar) then
      ret_msg := 'Já existe BIN cadastrado para este Local nesta Sigla Aérea.';
    else
      insert into dbo.siglaaerea_bin (sigla, id_local, cd_bin, usua_inclusao)
      values (codigo, lugar, bin, left(dbo.getusuariosessao(), 15));
    end if;
  elsif stored_iae_siglaaerea_bin.tipo = 'E' then
    delete from dbo.siglaaerea_bin b where b.sigla = codigo and b.id_local = lugar;
    if not found then
      ret_msg := 'BIN não localizado para este Local.';
    end if;
  else
    ret_msg := 'Tipo de operação inválido.';
  end if;
end;
$$;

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
