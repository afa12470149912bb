import 'flavors.dart';
import 'main_common.dart';

// flutter run --flavor prod -t lib/main_prod.dart
void main() {
  F.appFlavor = Flavor.prod;
  mainCommon();
}
