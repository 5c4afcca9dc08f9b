-- Client groups: the record procedure of the group, the existence check of a sigla and the
-- record procedures of the two member lists.

-- Checks and normalises a client group before it is written: sigla and name in capitals and
-- required; a change keeps the stored "RP Atualiza Imposto" when none is given. A group that a
-- client names as one of its tariff groups, and the standard group "PAD" that every new client
-- gets, cannot be deleted: the clients' tariffs would point to nothing. Nor can a group that has
-- tariff models or surcharge sets of its own.
create function dbo.valida_grupocliente(tipo varchar, linha dbo.grupocliente)
returns dbo.grupocliente
language plpgsql as $$
begin
  linha.sigla := upper(btrim(linha.sigla));
  if tipo = 'E' then
    if linha.sigla = 'PAD' then
      raise exception 'O Grupo de Cliente PAD é o grupo padrão dos clientes e não pode ser excluído.';
    end if;
    if exists (select 1 from dbo.cliente c
                where linha.sigla in (c.sig_grupoaerea, c.sig_gruporodoviario, c.sig_grupocorreio,
                                      c.sig_grupoexpressa, c.sig_grupogeneralidade, c.sig_grupoalternativa)) then
      raise exception 'O Grupo de Cliente % é usado no cadastro de clientes e não pode ser excluído.', linha.sigla;
    end if;
    if exists (select 1 from dbo.taraereamod m where m.sig_grupocliente = linha.sigla)
       or exists (select 1 from dbo.tarrodmod m where m.sig_grupocliente = linha.sigla)
       or exists (select 1 from dbo.tarexpressamod m where m.sig_grupocliente = linha.sigla)
       or exists (select 1 from dbo.tarcorreiomod m where m.sig_grupocliente = linha.sigla)
       or exists (select 1 from dbo.generalidade g where g.sig_grupocliente = linha.sigla) then
      raise exception 'O Grupo de Cliente % possui tarifas ou generalidades e não pode ser excluído.', linha.sigla;
    end if;
    return linha;
  end if;
  linha.descricao := upper(btrim(linha.descricao));
  if coalesce(linha.sigla, '') = '' or coalesce(linha.descricao, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'A' and linha.rp_atualiza_imposto is null then
    select g.rp_atualiza_imposto into linha.rp_atualiza_imposto from dbo.grupocliente g where g.sigla = linha.sigla;
  end if;
  return linha;
end;
$$;

-- dbo.stored_iae_grupocliente(tipo, sigla, descricao, complemento, rp_atualiza_imposto, ...,
-- inout retornasig): inserts, changes or deletes a client group.
select dbo.cria_stored_iae('dbo.grupocliente', 'retornasig', 'Grupo de Cliente');

-- Whether a client group of that sigla exists: "SIM" or "NÃO".
create function dbo.stored_fk_grupocliente(sigla varchar(3), out retorna varchar(40))
language sql stable as $$
  select dbo.simnao(exists (select 1 from dbo.grupocliente g where g.sigla = upper(btrim($1))))
$$;

-- Adds ('I') a client to a member list of a group, or removes ('E') it. `lista` is one of the
-- two member tables (only the two procedures below pass it). The group and the client must
-- exist; a client is in a list once; the row records the session's user and the server's time.
create function dbo.altera_membro_grupocliente(lista regclass, tipo varchar, codigo_cnpj_cpf varchar,
                                               sig_grupocliente varchar)
returns void
language plpgsql as $$
declare
  cliente varchar := btrim(altera_membro_grupocliente.codigo_cnpj_cpf);
  grupo varchar := upper(btrim(altera_membro_grupocliente.sig_grupocliente));
  linhas integer;
begin
  if lista not in ('dbo.grupocliente_cliente'::regclass, 'dbo.grupocliente_operacional'::regclass) then
    raise exception 'Lista de membros inválida: %.', lista;
  end if;
  if coalesce(grupo, '') = '' then
    raise exception 'Nenhum Grupo de Cliente selecionado.';
  end if;
  if coalesce(cliente, '') = '' then
    raise exception 'O campo de CNPJ deve estar preenchido!';
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.grupocliente g where g.sigla = grupo) then
      raise exception 'Grupo de Cliente não cadastrado(a).';
    end if;
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
      raise exception 'Cliente % não cadastrado.', cliente;
    end if;
    execute format('insert into %s (sig_grupocliente, codigo_cnpj_cpf, usuario) values ($1, $2, $3) '
                   'on conflict do nothing', lista)
      using grupo, cliente, left(dbo.getusuariosessao(), 10);
    get diagnostics linhas = row_count;
    if linhas = 0 then
      raise exception 'O cliente % já pertence a este grupo.', cliente;
    end if;
  elsif tipo = 'E' then
    execute format('delete from %s where sig_grupocliente = $1 and codigo_cnpj_cpf = $2', lista)
      using grupo, cliente;
    get diagnostics linhas = row_count;
    if linhas = 0 then
      raise exception 'O cliente % não pertence a este grupo.', cliente;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

-- The invoicing members of a group ("Grupo para Faturamento"): 'I' adds, 'E' removes.
create function dbo.stored_iae_grupocliente_cliente(tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                    sig_grupocliente varchar(3))
returns void
language sql as $$
  select dbo.altera_membro_grupocliente('dbo.grupocliente_cliente', $1, $2, $3)
$$;

-- The operational members of a group ("Grupo Operacional"): 'I' adds, 'E' removes.
create function dbo.stored_iae_grupocliente_operacional(tipo varchar(1), codigo_cnpj_cpf varchar(14),
                                                        sig_grupocliente varchar(3))
returns void
language sql as $$
  select dbo.altera_membro_grupocliente('dbo.grupocliente_operacional', $1, $2, $3)
$$;
