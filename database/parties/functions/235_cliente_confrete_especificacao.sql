-- Record procedure of a paying client's carrier rules: inserts ("I"), changes ("A") or deletes
-- ("E") the rule and gives back the client. The rules of one client, carrier, origin and
-- destination cover weight ranges that do not overlap (the waybill takes the range holding the
-- note's taxed weight).
create function dbo.stored_iae_cliente_confrete(
  tipo varchar(1), cod_cnpj_cpf varchar(14), sig_transp varchar(3), sig_origem varchar(3), sig_destino varchar(3),
  kg_ini numeric, kg_fim numeric, id_cliente_confrete integer, inout ret_cod_cnpj_cpf varchar(14))
language plpgsql as $$
declare
  cnpj varchar := btrim(coalesce(stored_iae_cliente_confrete.cod_cnpj_cpf, ''));
  transp varchar := upper(btrim(coalesce(stored_iae_cliente_confrete.sig_transp, '')));
  origem varchar := nullif(upper(btrim(coalesce(stored_iae_cliente_confrete.sig_origem, ''))), '');
  destino varchar := nullif(upper(btrim(coalesce(stored_iae_cliente_confrete.sig_destino, ''))), '');
  inicial numeric := coalesce(stored_iae_cliente_confrete.kg_ini, 0);
  final numeric := coalesce(stored_iae_cliente_confrete.kg_fim, 999999);
  regra integer := stored_iae_cliente_confrete.id_cliente_confrete;
begin
  ret_cod_cnpj_cpf := cnpj;
  if tipo = 'E' then
    delete from dbo.cliente_confrete c where c.id_cliente_confrete = regra;
    if not found then
      raise exception 'Regra de Confrete não cadastrada.';
    end if;
    return;
  elsif tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if cnpj = '' or transp = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
    raise exception 'Cliente % não cadastrado.', cnpj;
  end if;
  if not exists (select 1 from dbo.transportadora t where t.sigla = transp) then
    raise exception 'Transportadora % não cadastrada.', transp;
  end if;
  if (origem is not null and not exists (select 1 from dbo.siglaaerea s where s.sigla = origem))
     or (destino is not null and not exists (select 1 from dbo.siglaaerea s where s.sigla = destino)) then
    raise exception 'Sigla Aérea não cadastrada.';
  end if;
  if inicial < 0 or final < inicial then
    raise exception 'Peso Final deve ser maior ou igual ao Peso Inicial.';
  end if;
  -- The rules of one client are checked one save at a time.
  perform pg_advisory_xact_lock(hashtext('cliente_confrete:' || cnpj));
  if exists (select 1 from dbo.cliente_confrete c
              where c.cod_cnpj_cpf = cnpj and c.sig_transp = transp
                and c.sig_origem is not distinct from origem and c.sig_destino is not distinct from destino
                and c.kg_ini <= final and c.kg_fim >= inicial
                and (tipo = 'I' or c.id_cliente_confrete <> regra)) then
    raise exception 'Faixa de peso sobreposta a outra regra desta Transportadora, Origem e Destino.';
  end if;
  if tipo = 'I' then
    insert into dbo.cliente_confrete (cod_cnpj_cpf, sig_transp, sig_origem, sig_destino, kg_ini, kg_fim)
    values (cnpj, transp, origem, destino, inicial, final);
  else
    update dbo.cliente_confrete c
       set sig_transp = transp, sig_origem = origem, sig_destino = destino, kg_ini = inicial, kg_fim = final
     where c.id_cliente_confrete = regra and c.cod_cnpj_cpf = cnpj;
    if not found then
      raise exception 'Regra de Confrete não cadastrada.';
    end if;
  end if;
end $$;

-- Record procedure of a client's specifications: inserts ("I", numbered after the client's last
-- one), changes ("A") or deletes ("E") one and gives back its key.
create function dbo.stored_iae_cliente_especificacao(
  tipo varchar(1), cod_cnpj_cpf varchar(14), seq integer, descricao varchar(50), codigo varchar(50),
  sigla varchar(5), inativo boolean, inout ret_cod_cnpj_cpf varchar(14), inout ret_seq integer,
  inout retmsg varchar(255))
language plpgsql as $$
declare
  cnpj varchar := btrim(coalesce(stored_iae_cliente_especificacao.cod_cnpj_cpf, ''));
begin
  ret_cod_cnpj_cpf := cnpj;
  ret_seq := stored_iae_cliente_especificacao.seq;
  retmsg := null;
  if tipo = 'E' then
    delete from dbo.cliente_especificacao e
     where e.cod_cnpj_cpf = cnpj and e.seq = stored_iae_cliente_especificacao.seq;
    if not found then
      raise exception 'Especificação não cadastrada.';
    end if;
    return;
  elsif tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if cnpj = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
    raise exception 'Cliente % não cadastrado.', cnpj;
  end if;
  if tipo = 'I' then
    perform 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj for update;
    insert into dbo.cliente_especificacao (cod_cnpj_cpf, seq, descricao, codigo, sigla, inativo)
    select cnpj, coalesce(max(e.seq), 0) + 1, upper(btrim(stored_iae_cliente_especificacao.descricao)),
           upper(btrim(stored_iae_cliente_especificacao.codigo)), upper(btrim(stored_iae_cliente_especificacao.sigla)),
           coalesce(stored_iae_cliente_especificacao.inativo, false)
      from dbo.cliente_especificacao e where e.cod_cnpj_cpf = cnpj
    returning cliente_especificacao.seq into ret_seq;
  else
    update dbo.cliente_especificacao e
       set descricao = upper(btrim(stored_iae_cliente_especificacao.descricao)),
           codigo = upper(btrim(stored_iae_cliente_especificacao.codigo)),
           sigla = upper(btrim(stored_iae_cliente_especificacao.sigla)),
           inativo = coalesce(stored_iae_cliente_especificacao.inativo, false)
     where e.cod_cnpj_cpf = cnpj and e.seq = stored_iae_cliente_especificacao.seq;
    if not found then
      raise exception 'Especificação não cadastrada.';
    end if;
  end if;
end $$;
