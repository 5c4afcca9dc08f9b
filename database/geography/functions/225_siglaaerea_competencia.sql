-- Record procedures of the competence rules of an airport code. Each takes the rule's columns and
-- its `seq` (null for a new rule): "I" adds it, "A" changes the rule of that `seq` (an inactive
-- mark or validity date not given keeps the one kept), "E" deletes it. The rule's values are
-- checked: airport codes, client, modal, city and state must exist. `ret_seq` gives back the rule
-- saved. A new rule without a validity date is valid from today.

create function dbo.confere_competencia(sigla varchar, rotulo text) returns varchar
language plpgsql stable as $$
declare
  s varchar := upper(btrim(coalesce(sigla, '')));
begin
  if s = '' then
    raise exception 'Informe %.', rotulo;
  end if;
  if not exists (select 1 from dbo.siglaaerea a where a.sigla = s) then
    raise exception 'Sigla aérea "%" não cadastrada.', s;
  end if;
  return s;
end $$;

create function dbo.confere_cliente_competencia(cod_cnpj_cpf varchar) returns varchar
language plpgsql stable as $$
declare
  cliente varchar := btrim(coalesce(cod_cnpj_cpf, ''));
begin
  if cliente = '' then
    raise exception 'Informe o cliente.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente "%" não cadastrado.', cliente;
  end if;
  return cliente;
end $$;

-- The action letter, refused when unknown; a change or delete needs the rule's seq.
create function dbo.acao_competencia(tipo varchar, seq integer) returns varchar
language plpgsql immutable as $$
declare
  acao varchar := upper(btrim(coalesce(tipo, '')));
begin
  if acao not in ('I', 'A', 'E') then
    raise exception 'Ação "%" inválida.', tipo;
  end if;
  if acao <> 'I' and seq is null then
    raise exception 'Escolha a regra na lista.';
  end if;
  return acao;
end $$;

-- STORED_IAE_SIGLAAEREA_COMPETENCIA_MODAL: the competent airport of an airport code for one
-- operation modal.
create function dbo.stored_iae_siglaaerea_competencia_modal(
    tipo varchar(1), sig_aerea varchar(3), sig_competencia varchar(3), id_modal integer, tp_inativo boolean,
    dt_vigencia timestamp, seq integer, inout ret_seq integer, session varchar default null,
    acao_web varchar default null)
language plpgsql as $$
declare
  acao varchar := dbo.acao_competencia(tipo, seq);
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  if acao = 'E' then
    delete from dbo.siglaaerea_competencia_modal r where r.seq = stored_iae_siglaaerea_competencia_modal.seq;
    ret_seq := 0;
    return;
  end if;
  sig_aerea := dbo.confere_competencia(sig_aerea, 'a sigla aérea');
  sig_competencia := dbo.confere_competencia(sig_competencia, 'a sigla de competência');
  if id_modal is null or not exists (select 1 from dbo.operacao_modal m where m.id_modal = stored_iae_siglaaerea_competencia_modal.id_modal) then
    raise exception 'Modal % não cadastrado.', coalesce(id_modal::text, '(vazio)');
  end if;
  begin
    if acao = 'I' then
      insert into dbo.siglaaerea_competencia_modal (sig_aerea, sig_competencia, id_modal, tp_inativo, dt_vigencia, usuario)
      values (sig_aerea, sig_competencia, id_modal, coalesce(tp_inativo, false),
              coalesce(dt_vigencia, current_date), quem)
      returning siglaaerea_competencia_modal.seq into ret_seq;
    else
      update dbo.siglaaerea_competencia_modal r
         set sig_aerea = stored_iae_siglaaerea_competencia_modal.sig_aerea,
             sig_competencia = stored_iae_siglaaerea_competencia_modal.sig_competencia,
             id_modal = stored_iae_siglaaerea_competencia_modal.id_modal,
             tp_inativo = coalesce(stored_iae_siglaaerea_competencia_modal.tp_inativo, r.tp_inativo),
             dt_vigencia = coalesce(stored_iae_siglaaerea_competencia_modal.dt_vigencia, r.dt_vigencia),
             usua_alteracao = quem, dt_alteracao = localtimestamp
       where r.seq = stored_iae_siglaaerea_competencia_modal.seq
      returning r.seq into ret_seq;
      if ret_seq is null then raise exception 'Regra não cadastrada.'; end if;
    end if;
  exception when unique_violation then
    raise exception 'Já existe regra desta sigla, competência e modal com esta vigência.';
  end;
end $$;

-- STORED_IAE_SIGLAAEREA_COMPETENCIA_CLIENTE: the airport that replaces a competence for a client.
create function dbo.stored_iae_siglaaerea_competencia_cliente(
    tipo varchar(1), sig_competencia varchar(3), cod_cnpj_cpf varchar(14), sig_competencia_cnpj_cpf varchar(3),
    tp_inativo boolean, dt_vigencia timestamp, seq integer, inout ret_seq integer,
    inout ret_sig_competencia varchar(3), session varchar default null, acao_web varchar default null)
language plpgsql as $$
declare
  acao varchar := dbo.acao_competencia(tipo, seq);
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  ret_sig_competencia := upper(btrim(sig_competencia));
  if acao = 'E' then
    delete from dbo.siglaaerea_competencia_cliente r where r.seq = stored_iae_siglaaerea_competencia_cliente.seq;
    ret_seq := 0;
    return;
  end if;
  sig_competencia := dbo.confere_competencia(sig_competencia, 'a sigla de competência');
  cod_cnpj_cpf := dbo.confere_cliente_competencia(cod_cnpj_cpf);
  sig_competencia_cnpj_cpf := dbo.confere_competencia(sig_competencia_cnpj_cpf, 'a competência do cliente');
  begin
    if acao = 'I' then
      insert into dbo.siglaaerea_competencia_cliente (sig_competencia, cod_cnpj_cpf, sig_competencia_cnpj_cpf, tp_inativo,
                                                      dt_vigencia, usuario)
      values (sig_competencia, cod_cnpj_cpf, sig_competencia_cnpj_cpf, coalesce(tp_inativo, false),
              coalesce(dt_vigencia, current_date), quem)
      returning siglaaerea_competencia_cliente.seq into ret_seq;
    else
      update dbo.siglaaerea_competencia_cliente r
         set sig_competencia = stored_iae_siglaaerea_competencia_cliente.sig_competencia,
             cod_cnpj_cpf = stored_iae_siglaaerea_competencia_cliente.cod_cnpj_cpf,
             sig_competencia_cnpj_cpf = stored_iae_siglaaerea_competencia_cliente.sig_competencia_cnpj_cpf,
             tp_inativo = coalesce(stored_iae_siglaaerea_competencia_cliente.tp_inativo, r.tp_inativo),
             dt_vigencia = coalesce(stored_iae_siglaaerea_competencia_cliente.dt_vigencia, r.dt_vigencia),
             usua_alteracao = quem, dt_alteracao = localtimestamp
       where r.seq = stored_iae_siglaaerea_competencia_cliente.seq
      returning r.seq into ret_seq;
      if ret_seq is null then raise exception 'Regra não cadastrada.'; end if;
    end if;
  exception when unique_violation then
    raise exception 'Já existe regra desta competência para o cliente com esta vigência.';
  end;
end $$;

-- STORED_IAE_SIGLAAEREA_COMPETENCIA_CLIENTE_CIDADE: a client's competent airport for a city (and
-- the origin competence it applies from, when given).
create function dbo.stored_iae_siglaaerea_competencia_cliente_cidade(
    tipo varchar(1), cod_cidade integer, cod_cnpj_cpf varchar(14), sig_competencia varchar(3),
    sig_competencia_origem varchar(3), tp_inativo boolean, dt_vigencia timestamp, seq integer,
    inout ret_seq integer, inout ret_cod_cidade integer, inout ret_msg varchar(255),
    session varchar default null, acao_web varchar default null)
language plpgsql as $$
declare
  acao varchar := dbo.acao_competencia(tipo, seq);
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  ret_cod_cidade := coalesce(cod_cidade, 0);
  ret_msg := '';
  if acao = 'E' then
    delete from dbo.siglaaerea_competencia_cliente_cidade r where r.seq = stored_iae_siglaaerea_competencia_cliente_cidade.seq;
    if not found then ret_msg := 'Regra não cadastrada.'; end if;
    ret_seq := 0;
    return;
  end if;
  if cod_cidade is null or not exists (select 1 from dbo.cidade c where c.codigo = cod_cidade) then
    raise exception 'Informe uma cidade cadastrada.';
  end if;
  cod_cnpj_cpf := dbo.confere_cliente_competencia(cod_cnpj_cpf);
  sig_competencia := dbo.confere_competencia(sig_competencia, 'a sigla de competência');
  if nullif(btrim(sig_competencia_origem), '') is not null then
    sig_competencia_origem := dbo.confere_competencia(sig_competencia_origem, 'a competência de origem');
  else
    sig_competencia_origem := null;
  end if;
  begin
    if acao = 'I' then
      insert into dbo.siglaaerea_competencia_cliente_cidade (cod_cidade, cod_cnpj_cpf, sig_competencia,
                                                             sig_competencia_origem, tp_inativo, dt_vigencia, usuario)
      values (cod_cidade, cod_cnpj_cpf, sig_competencia, sig_competencia_origem, coalesce(tp_inativo, false),
              coalesce(dt_vigencia, current_date), quem)
      returning siglaaerea_competencia_cliente_cidade.seq into ret_seq;
    else
      update dbo.siglaaerea_competencia_cliente_cidade r
         set cod_cidade = stored_iae_siglaaerea_competencia_cliente_cidade.cod_cidade,
             cod_cnpj_cpf = stored_iae_siglaaerea_competencia_cliente_cidade.cod_cnpj_cpf,
             sig_competencia = stored_iae_siglaaerea_competencia_cliente_cidade.sig_competencia,
             sig_competencia_origem = stored_iae_siglaaerea_competencia_cliente_cidade.sig_competencia_origem,
             tp_inativo = coalesce(stored_iae_siglaaerea_competencia_cliente_cidade.tp_inativo, r.tp_inativo),
             dt_vigencia = coalesce(stored_iae_siglaaerea_competencia_cliente_cidade.dt_vigencia, r.dt_vigencia),
             usua_alteracao = quem, dt_alteracao = localtimestamp
       where r.seq = stored_iae_siglaaerea_competencia_cliente_cidade.seq
      returning r.seq into ret_seq;
      if ret_seq is null then raise exception 'Regra não cadastrada.'; end if;
    end if;
  exception when unique_violation then
    raise exception 'Já existe regra desta cidade para o cliente com esta vigência.';
  end;
end $$;

-- STORED_IAE_SIGLAAEREA_COMPETENCIA_CLIENTE_UF: a client's competent airport for a state.
create function dbo.stored_iae_siglaaerea_competencia_cliente_uf(
    tipo varchar(1), sig_estado varchar(2), cod_cnpj_cpf varchar(14), sig_competencia varchar(3),
    tp_inativo boolean, dt_vigencia timestamp, seq integer, inout ret_seq integer,
    inout ret_sig_estado varchar(2), inout ret_msg varchar(255),
    session varchar default null, acao_web varchar default null)
language plpgsql as $$
declare
  acao varchar := dbo.acao_competencia(tipo, seq);
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  ret_sig_estado := upper(btrim(sig_estado));
  ret_msg := '';
  if acao = 'E' then
    delete from dbo.siglaaerea_competencia_cliente_uf r where r.seq = stored_iae_siglaaerea_competencia_cliente_uf.seq;
    if not found then ret_msg := 'Regra não cadastrada.'; end if;
    ret_seq := 0;
    return;
  end if;
  if not exists (select 1 from dbo.estado e where e.sigla = ret_sig_estado) then
    raise exception 'Informe um estado cadastrado.';
  end if;
  cod_cnpj_cpf := dbo.confere_cliente_competencia(cod_cnpj_cpf);
  sig_competencia := dbo.confere_competencia(sig_competencia, 'a sigla de competência');
  begin
    if acao = 'I' then
      insert into dbo.siglaaerea_competencia_cliente_uf (sig_estado, cod_cnpj_cpf, sig_competencia, tp_inativo,
                                                         dt_vigencia, usuario)
      values (ret_sig_estado, cod_cnpj_cpf, sig_competencia, coalesce(tp_inativo, false),
              coalesce(dt_vigencia, current_date), quem)
      returning siglaaerea_competencia_cliente_uf.seq into ret_seq;
    else
      update dbo.siglaaerea_competencia_cliente_uf r
         set sig_estado = ret_sig_estado,
             cod_cnpj_cpf = stored_iae_siglaaerea_competencia_cliente_uf.cod_cnpj_cpf,
             sig_competencia = stored_iae_siglaaerea_competencia_cliente_uf.sig_competencia,
             tp_inativo = coalesce(stored_iae_siglaaerea_competencia_cliente_uf.tp_inativo, r.tp_inativo),
             dt_vigencia = coalesce(stored_iae_siglaaerea_competencia_cliente_uf.dt_vigencia, r.dt_vigencia),
             usua_alteracao = quem, dt_alteracao = localtimestamp
       where r.seq = stored_iae_siglaaerea_competencia_cliente_uf.seq
      returning r.seq into ret_seq;
      if ret_seq is null then raise exception 'Regra não cadastrada.'; end if;
    end if;
  exception when unique_violation then
    raise exception 'Já existe regra deste estado para o cliente com esta vigência.';
  end;
end $$;

-- STORED_IAE_SIGLAAEREA_COMPETENCIA_CLIENTE_UF_EXCECAO: adds ("I") or removes ("E") a competent
-- airport the client's state rule does not apply to. Refusals come back in `ret_msg` and change
-- nothing.
create function dbo.stored_iae_siglaaerea_competencia_cliente_uf_excecao(
    tipo varchar(1), sig_estado varchar(2), cod_cnpj_cpf varchar(14), sig_competencia varchar(3),
    inout ret_sig_estado varchar(2), inout ret_msg varchar(255))
language plpgsql as $$
declare
  acao varchar := upper(btrim(coalesce(tipo, '')));
  estado varchar := upper(btrim(coalesce(sig_estado, '')));
  cliente varchar := btrim(coalesce(cod_cnpj_cpf, ''));
  comp varchar := upper(btrim(coalesce(sig_competencia, '')));
begin
  ret_sig_estado := estado;
  ret_msg := '';
  if estado = '' or cliente = '' then
    ret_msg := 'Escolha a regra do cliente antes da exceção.';
  elsif comp = '' then
    ret_msg := 'Informe a sigla de competência da exceção.';
  elsif acao = 'I' then
    if not exists (select 1 from dbo.siglaaerea a where a.sigla = comp) then
      ret_msg := format('Sigla aérea "%s" não cadastrada.', comp);
    else
      insert into dbo.siglaaerea_competencia_cliente_uf_excecao (sig_estado, cod_cnpj_cpf, sig_competencia, usuario)
      values (estado, cliente, comp, left(dbo.getusuariosessao(), 10))
      on conflict do nothing;
      if not found then ret_msg := 'Esta exceção já está cadastrada.'; end if;
    end if;
  elsif acao = 'E' then
    delete from dbo.siglaaerea_competencia_cliente_uf_excecao e
     where e.sig_estado = estado and e.cod_cnpj_cpf = cliente and e.sig_competencia = comp;
    if not found then ret_msg := 'Exceção não cadastrada.'; end if;
  else
    ret_msg := format('Ação "%s" inválida.', tipo);
  end if;
end $$;
