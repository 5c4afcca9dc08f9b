-- Record procedure of the supplier x partner register: inserts ("I"), changes the partner and
-- classifier of ("A") or deletes ("E") the row of a supplier's trade name, and gives back its key.
create function dbo.stored_iae_cliente_fornecedor_parceiro(
  tipo varchar(1), cod_cnpj_cpf_fornecedor varchar(14), cod_cnpj_cpf_parceiro varchar(14), fantasia varchar(60),
  inout ret_cnpj_cpf_fornecedor varchar(14), inout ret_fantasia varchar(60), tp_classificador boolean)
language plpgsql as $$
declare
  fornecedor varchar := btrim(coalesce(stored_iae_cliente_fornecedor_parceiro.cod_cnpj_cpf_fornecedor, ''));
  parceiro varchar := btrim(coalesce(stored_iae_cliente_fornecedor_parceiro.cod_cnpj_cpf_parceiro, ''));
  nome varchar := upper(btrim(coalesce(stored_iae_cliente_fornecedor_parceiro.fantasia, '')));
begin
  ret_cnpj_cpf_fornecedor := fornecedor;
  ret_fantasia := nome;
  if tipo = 'E' then
    delete from dbo.cliente_fornecedor_parceiro f
     where f.cod_cnpj_cpf_fornecedor = fornecedor and f.fantasia = nome;
    if not found then
      raise exception 'Cliente X Fornecedor X Parceiro não cadastrado.';
    end if;
    return;
  end if;
  if fornecedor = '' or parceiro = '' or nome = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = fornecedor)
     or not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = parceiro) then
    raise exception 'Cliente não cadastrado.';
  end if;
  if tipo = 'I' then
    if exists (select 1 from dbo.cliente_fornecedor_parceiro f
                where f.cod_cnpj_cpf_fornecedor = fornecedor and f.fantasia = nome) then
      raise exception 'Nome de Fantasia já cadastrado para este Fornecedor.';
    end if;
    insert into dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, fantasia, cod_cnpj_cpf_parceiro,
                                                 tp_classificador, usuario, dt_hora)
    values (fornecedor, nome, parceiro, coalesce(tp_classificador, false), left(dbo.getusuariosessao(), 10),
            localtimestamp);
  elsif tipo = 'A' then
    update dbo.cliente_fornecedor_parceiro f
       set cod_cnpj_cpf_parceiro = parceiro,
           tp_classificador = coalesce(stored_iae_cliente_fornecedor_parceiro.tp_classificador, false),
           usuario = left(dbo.getusuariosessao(), 10), dt_hora = localtimestamp
     where f.cod_cnpj_cpf_fornecedor = fornecedor and f.fantasia = nome;
    if not found then
      raise exception 'Cliente X Fornecedor X Parceiro não cadastrado.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;
