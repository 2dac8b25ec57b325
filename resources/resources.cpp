// The resources of this folder are registered by the objects that
// qt_add_resources links into every program and test.
namespace korbalin {
int ressourcesLiees()
{
    return 1;
}
} // namespace korbalin
